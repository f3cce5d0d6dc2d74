<?xml version="1.0" encoding="utf-8"?>
<!--
  opml2tolv.xslt: an OPML outline becomes Tolv text.

  - The title of the OPML head becomes the metadata line "Title:", followed by the entries of a
    top-level outline named "Metadata" (each child outline is a key, its "_note" the value),
    which is the form the OPML writer of this library produces; a "Title" entry there wins
    over the head's title.
  - Every other outline becomes a heading whose depth is the outline's nesting depth ('#'
    repeated, at most six), its "_note" attribute the body text below it.
  - A document whose root is not an OPML element yields no text at all, so that the caller
    keeps the original text (a Tolv file that happens to be well-formed XML stays as it is).
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="utf-8"/>
  <xsl:strip-space elements="*"/>

  <xsl:variable name="newline" select="'&#10;'"/>
  <xsl:variable name="hashes" select="'######'"/>

  <!-- Anything but OPML: no output. -->
  <xsl:template match="/">
    <xsl:apply-templates select="*[local-name() = 'opml']"/>
  </xsl:template>

  <xsl:template match="*[local-name() = 'opml']">
    <xsl:variable name="title" select="normalize-space(*[local-name() = 'head']/*[local-name() = 'title'])"/>
    <xsl:variable name="metadata" select="*[local-name() = 'body']/*[local-name() = 'outline'][@text = 'Metadata']"/>
    <xsl:variable name="entries" select="$metadata/*[local-name() = 'outline']"/>
    <xsl:variable name="has-title-entry" select="count($entries[translate(normalize-space(@text), 'TITLE', 'title') = 'title']) &gt; 0"/>

    <xsl:if test="$title != '' and not($has-title-entry)">
      <xsl:text>Title:&#9;</xsl:text>
      <xsl:value-of select="$title"/>
      <xsl:value-of select="$newline"/>
    </xsl:if>
    <xsl:for-each select="$entries">
      <xsl:value-of select="translate(normalize-space(@text), ':', '')"/>
      <xsl:text>:&#9;</xsl:text>
      <!-- A value that runs over several lines continues on indented lines. -->
      <xsl:variable name="value">
        <xsl:call-template name="trim-trailing-line-ends">
          <xsl:with-param name="text" select="@_note"/>
        </xsl:call-template>
      </xsl:variable>
      <xsl:call-template name="indent-continuation-lines">
        <xsl:with-param name="text" select="translate($value, '&#13;', '')"/>
      </xsl:call-template>
      <xsl:value-of select="$newline"/>
    </xsl:for-each>
    <xsl:if test="($title != '' and not($has-title-entry)) or $entries">
      <xsl:value-of select="$newline"/>
    </xsl:if>

    <xsl:apply-templates select="*[local-name() = 'body']"/>
  </xsl:template>

  <xsl:template match="*[local-name() = 'body']">
    <xsl:for-each select="node()">
      <xsl:choose>
        <xsl:when test="self::*[local-name() = 'outline'][@text = 'Metadata']"/>
        <xsl:when test="self::*[local-name() = 'outline']">
          <xsl:apply-templates select=".">
            <xsl:with-param name="depth" select="1"/>
          </xsl:apply-templates>
        </xsl:when>
        <!-- Loose text in the body (lines before the first heading) is kept as a paragraph. -->
        <xsl:when test="self::text()">
          <xsl:call-template name="block">
            <xsl:with-param name="text" select="."/>
          </xsl:call-template>
        </xsl:when>
      </xsl:choose>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="*[local-name() = 'outline']">
    <xsl:param name="depth" select="1"/>
    <xsl:variable name="level">
      <xsl:choose>
        <xsl:when test="$depth &gt; 6">6</xsl:when>
        <xsl:otherwise><xsl:value-of select="$depth"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:value-of select="substring($hashes, 1, $level)"/>
    <xsl:text> </xsl:text>
    <!-- A heading is one line, whatever line ends the outline's text holds. -->
    <xsl:value-of select="normalize-space(translate(@text, '&#10;&#13;&#9;', '   '))"/>
    <xsl:value-of select="$newline"/>
    <xsl:value-of select="$newline"/>
    <xsl:call-template name="block">
      <xsl:with-param name="text" select="@_note"/>
    </xsl:call-template>
    <xsl:apply-templates select="*[local-name() = 'outline']">
      <xsl:with-param name="depth" select="$depth + 1"/>
    </xsl:apply-templates>
  </xsl:template>

  <!-- Text followed by exactly one blank line; nothing for blank text. -->
  <xsl:template name="block">
    <xsl:param name="text"/>
    <xsl:if test="normalize-space($text) != ''">
      <xsl:call-template name="trim-trailing-line-ends">
        <xsl:with-param name="text" select="$text"/>
      </xsl:call-template>
      <xsl:value-of select="$newline"/>
      <xsl:value-of select="$newline"/>
    </xsl:if>
  </xsl:template>

  <!-- The text without its trailing blanks (line ends, spaces, tabs). The text is halved rather
       than walked one character at a time, so that the recursion depth stays logarithmic in
       its length (libxslt stops at a few thousand nested calls): a half that is all blanks is
       dropped, otherwise the first half stands and the second is trimmed. -->
  <xsl:template name="trim-trailing-line-ends">
    <xsl:param name="text"/>
    <xsl:variable name="last" select="substring($text, string-length($text))"/>
    <xsl:choose>
      <xsl:when test="$last = '&#10;' or $last = '&#13;' or $last = ' ' or $last = '&#9;'">
        <xsl:variable name="half" select="floor(string-length($text) div 2)"/>
        <xsl:variable name="tail" select="substring($text, $half + 1)"/>
        <xsl:choose>
          <xsl:when test="translate($tail, ' &#9;&#10;&#13;', '') = ''">
            <xsl:call-template name="trim-trailing-line-ends">
              <xsl:with-param name="text" select="substring($text, 1, $half)"/>
            </xsl:call-template>
          </xsl:when>
          <xsl:otherwise>
            <xsl:value-of select="substring($text, 1, $half)"/>
            <xsl:call-template name="trim-trailing-line-ends">
              <xsl:with-param name="text" select="$tail"/>
            </xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$text"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Every line after the first indented by four spaces. -->
  <xsl:template name="indent-continuation-lines">
    <xsl:param name="text"/>
    <xsl:call-template name="after-each-line-end">
      <xsl:with-param name="text" select="$text"/>
      <xsl:with-param name="with" select="'    '"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The text with every line end followed by `with`. Halved like the trimming above, for
       a recursion depth logarithmic in the length; a line end is one character, so no cut
       falls inside one. -->
  <xsl:template name="after-each-line-end">
    <xsl:param name="text"/>
    <xsl:param name="with"/>
    <xsl:choose>
      <xsl:when test="not(contains($text, '&#10;'))">
        <xsl:value-of select="$text"/>
      </xsl:when>
      <xsl:when test="string-length($text) = 1">
        <xsl:value-of select="$text"/>
        <xsl:value-of select="$with"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="half" select="floor(string-length($text) div 2)"/>
        <xsl:call-template name="after-each-line-end">
          <xsl:with-param name="text" select="substring($text, 1, $half)"/>
          <xsl:with-param name="with" select="$with"/>
        </xsl:call-template>
        <xsl:call-template name="after-each-line-end">
          <xsl:with-param name="text" select="substring($text, $half + 1)"/>
          <xsl:with-param name="with" select="$with"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
