<?xml version="1.0" encoding="utf-8"?>
<!--
  tolv.xslt: (X)HTML back to Tolv text.

  The input is parsed as XML, so it must be well-formed; elements are matched by local name so
  that both plain and XHTML-namespaced pages work. Covered: the head's title (as the metadata
  line "Title:"), headings, paragraphs, emphasis and strong emphasis, links and images, line
  breaks, inline and block code, bullet and ordered lists (nested), block quotes, rules,
  definition lists, Critic marks for ins, del and mark. Scripts, styles and comments are
  dropped; other elements give their content. Characters that Tolv would read as markup in
  running text are escaped with a backslash.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="utf-8"/>
  <!-- White space is not stripped by element name: an XHTML page's elements are in a namespace
       that such a list would not match. Blank text between blocks is skipped by the text()
       template instead, and blank text inside running text is kept. -->

  <xsl:variable name="newline" select="'&#10;'"/>
  <xsl:variable name="markup-characters" select="'\`*_[]'"/>

  <!-- ==== Document frame ===================================================================== -->

  <xsl:template match="/">
    <xsl:variable name="title"
                  select="normalize-space((//*[local-name() = 'head']/*[local-name() = 'title'])[1])"/>
    <xsl:if test="$title != ''">
      <xsl:text>Title:&#9;</xsl:text>
      <xsl:value-of select="$title"/>
      <xsl:text>&#10;&#10;</xsl:text>
    </xsl:if>
    <xsl:choose>
      <xsl:when test="//*[local-name() = 'body']">
        <xsl:apply-templates select="(//*[local-name() = 'body'])[1]/node()"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:apply-templates select="node()"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="*[local-name() = 'head' or local-name() = 'script' or local-name() = 'style'
                         or local-name() = 'template' or local-name() = 'noscript']"/>
  <xsl:template match="comment() | processing-instruction()"/>

  <!-- ==== Blocks ============================================================================ -->

  <xsl:template match="*[local-name() = 'h1' or local-name() = 'h2' or local-name() = 'h3'
                         or local-name() = 'h4' or local-name() = 'h5' or local-name() = 'h6']">
    <xsl:value-of select="substring('######', 1, number(substring(local-name(), 2)))"/>
    <xsl:text> </xsl:text>
    <xsl:variable name="text">
      <xsl:apply-templates mode="inline"/>
    </xsl:variable>
    <xsl:value-of select="normalize-space($text)"/>
    <xsl:text>&#10;&#10;</xsl:text>
  </xsl:template>

  <xsl:template match="*[local-name() = 'p']">
    <xsl:param name="indent" select="''"/>
    <xsl:variable name="text">
      <xsl:apply-templates mode="inline"/>
    </xsl:variable>
    <xsl:if test="normalize-space($text) != ''">
      <xsl:value-of select="$indent"/>
      <xsl:call-template name="trim">
        <xsl:with-param name="text" select="$text"/>
      </xsl:call-template>
      <xsl:text>&#10;&#10;</xsl:text>
    </xsl:if>
  </xsl:template>

  <xsl:template match="*[local-name() = 'hr']">
    <xsl:text>* * *&#10;&#10;</xsl:text>
  </xsl:template>

  <xsl:template match="*[local-name() = 'pre']">
    <xsl:variable name="class" select="*[local-name() = 'code'][1]/@class"/>
    <xsl:text>```</xsl:text>
    <xsl:choose>
      <xsl:when test="starts-with($class, 'language-')">
        <xsl:value-of select="substring-after($class, 'language-')"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$class"/>
      </xsl:otherwise>
    </xsl:choose>
    <xsl:value-of select="$newline"/>
    <xsl:call-template name="trim-trailing-line-ends">
      <xsl:with-param name="text" select="string(.)"/>
    </xsl:call-template>
    <xsl:text>&#10;```&#10;&#10;</xsl:text>
  </xsl:template>

  <xsl:template match="*[local-name() = 'blockquote']">
    <xsl:variable name="inner">
      <xsl:apply-templates/>
    </xsl:variable>
    <xsl:call-template name="prefix-lines">
      <xsl:with-param name="text">
        <xsl:call-template name="trim-trailing-line-ends">
          <xsl:with-param name="text" select="$inner"/>
        </xsl:call-template>
      </xsl:with-param>
      <xsl:with-param name="prefix" select="'> '"/>
    </xsl:call-template>
    <xsl:text>&#10;&#10;</xsl:text>
  </xsl:template>

  <!-- Lists. An item's first block follows its marker; later blocks and nested lists are
       indented by four spaces a level. -->
  <xsl:template match="*[local-name() = 'ul' or local-name() = 'ol']">
    <xsl:param name="indent" select="''"/>
    <xsl:for-each select="*[local-name() = 'li']">
      <xsl:value-of select="$indent"/>
      <xsl:choose>
        <xsl:when test="local-name(..) = 'ol'">
          <xsl:value-of select="position()"/>
          <xsl:text>. </xsl:text>
        </xsl:when>
        <xsl:otherwise>
          <xsl:text>* </xsl:text>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:variable name="lead">
        <xsl:apply-templates select="node()[not(self::*[local-name() = 'ul' or local-name() = 'ol'
                                     or local-name() = 'p' or local-name() = 'pre'
                                     or local-name() = 'blockquote'])]" mode="inline"/>
        <xsl:for-each select="*[local-name() = 'p'][1]">
          <xsl:apply-templates mode="inline"/>
        </xsl:for-each>
      </xsl:variable>
      <xsl:call-template name="trim">
        <xsl:with-param name="text" select="$lead"/>
      </xsl:call-template>
      <xsl:value-of select="$newline"/>
      <xsl:for-each select="*[local-name() = 'p'][position() &gt; 1]">
        <xsl:value-of select="$newline"/>
        <xsl:apply-templates select=".">
          <xsl:with-param name="indent" select="concat($indent, '    ')"/>
        </xsl:apply-templates>
      </xsl:for-each>
      <xsl:apply-templates select="*[local-name() = 'ul' or local-name() = 'ol']">
        <xsl:with-param name="indent" select="concat($indent, '    ')"/>
      </xsl:apply-templates>
    </xsl:for-each>
    <xsl:if test="$indent = ''">
      <xsl:value-of select="$newline"/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="*[local-name() = 'dl']">
    <xsl:for-each select="*">
      <xsl:variable name="text">
        <xsl:apply-templates mode="inline"/>
      </xsl:variable>
      <xsl:choose>
        <xsl:when test="local-name() = 'dt'">
          <xsl:value-of select="normalize-space($text)"/>
          <xsl:value-of select="$newline"/>
        </xsl:when>
        <xsl:when test="local-name() = 'dd'">
          <xsl:text>:   </xsl:text>
          <xsl:value-of select="normalize-space($text)"/>
          <xsl:value-of select="$newline"/>
          <xsl:if test="not(following-sibling::*[1][local-name() = 'dd'])">
            <xsl:value-of select="$newline"/>
          </xsl:if>
        </xsl:when>
      </xsl:choose>
    </xsl:for-each>
  </xsl:template>

  <!-- Loose text between blocks (a body holding bare text) becomes a paragraph. -->
  <xsl:template match="text()">
    <xsl:if test="normalize-space(.) != ''">
      <xsl:call-template name="escape">
        <xsl:with-param name="text" select="normalize-space(.)"/>
      </xsl:call-template>
      <xsl:text>&#10;&#10;</xsl:text>
    </xsl:if>
  </xsl:template>

  <!-- Inline elements met at block level are a paragraph of their own. -->
  <xsl:template match="*[local-name() = 'em' or local-name() = 'i' or local-name() = 'strong'
                         or local-name() = 'b' or local-name() = 'a' or local-name() = 'code'
                         or local-name() = 'img' or local-name() = 'span']">
    <xsl:apply-templates select="." mode="inline"/>
    <xsl:text>&#10;&#10;</xsl:text>
  </xsl:template>

  <!-- ==== Inline ============================================================================ -->

  <xsl:template match="text()" mode="inline">
    <xsl:call-template name="escape">
      <xsl:with-param name="text" select="translate(., '&#10;&#13;&#9;', '   ')"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="*[local-name() = 'em' or local-name() = 'i' or local-name() = 'cite']" mode="inline">
    <xsl:text>*</xsl:text>
    <xsl:apply-templates mode="inline"/>
    <xsl:text>*</xsl:text>
  </xsl:template>

  <xsl:template match="*[local-name() = 'strong' or local-name() = 'b']" mode="inline">
    <xsl:text>**</xsl:text>
    <xsl:apply-templates mode="inline"/>
    <xsl:text>**</xsl:text>
  </xsl:template>

  <xsl:template match="*[local-name() = 'code']" mode="inline">
    <xsl:choose>
      <xsl:when test="contains(., '`')">
        <xsl:text>`` </xsl:text>
        <xsl:value-of select="."/>
        <xsl:text> ``</xsl:text>
      </xsl:when>
      <xsl:otherwise>
        <xsl:text>`</xsl:text>
        <xsl:value-of select="."/>
        <xsl:text>`</xsl:text>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="*[local-name() = 'a']" mode="inline">
    <xsl:choose>
      <xsl:when test="@href">
        <xsl:text>[</xsl:text>
        <xsl:apply-templates mode="inline"/>
        <xsl:text>](</xsl:text>
        <xsl:value-of select="@href"/>
        <xsl:if test="@title">
          <xsl:text> "</xsl:text>
          <xsl:value-of select="@title"/>
          <xsl:text>"</xsl:text>
        </xsl:if>
        <xsl:text>)</xsl:text>
      </xsl:when>
      <xsl:otherwise>
        <xsl:apply-templates mode="inline"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="*[local-name() = 'img']" mode="inline">
    <xsl:text>![</xsl:text>
    <xsl:value-of select="@alt"/>
    <xsl:text>](</xsl:text>
    <xsl:value-of select="@src"/>
    <xsl:if test="@title">
      <xsl:text> "</xsl:text>
      <xsl:value-of select="@title"/>
      <xsl:text>"</xsl:text>
    </xsl:if>
    <xsl:text>)</xsl:text>
  </xsl:template>

  <xsl:template match="*[local-name() = 'br']" mode="inline">
    <xsl:text>  &#10;</xsl:text>
  </xsl:template>

  <xsl:template match="*[local-name() = 'ins']" mode="inline">
    <xsl:text>{++</xsl:text>
    <xsl:apply-templates mode="inline"/>
    <xsl:text>++}</xsl:text>
  </xsl:template>

  <xsl:template match="*[local-name() = 'del']" mode="inline">
    <xsl:text>{--</xsl:text>
    <xsl:apply-templates mode="inline"/>
    <xsl:text>--}</xsl:text>
  </xsl:template>

  <xsl:template match="*[local-name() = 'mark']" mode="inline">
    <xsl:text>{==</xsl:text>
    <xsl:apply-templates mode="inline"/>
    <xsl:text>==}</xsl:text>
  </xsl:template>

  <xsl:template match="*[local-name() = 'script' or local-name() = 'style']" mode="inline"/>
  <xsl:template match="comment() | processing-instruction()" mode="inline"/>

  <xsl:template match="*" mode="inline">
    <xsl:apply-templates mode="inline"/>
  </xsl:template>

  <!-- ==== Text helpers ====================================================================== -->

  <!-- Backslash before each markup character. The text is halved rather than walked one
       character at a time, so the recursion depth stays logarithmic in its length. -->
  <xsl:template name="escape">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="translate($text, $markup-characters, '') = $text">
        <xsl:value-of select="$text"/>
      </xsl:when>
      <xsl:when test="string-length($text) = 1">
        <xsl:text>\</xsl:text>
        <xsl:value-of select="$text"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="half" select="floor(string-length($text) div 2)"/>
        <xsl:call-template name="escape">
          <xsl:with-param name="text" select="substring($text, 1, $half)"/>
        </xsl:call-template>
        <xsl:call-template name="escape">
          <xsl:with-param name="text" select="substring($text, $half + 1)"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Leading and trailing blanks removed, inner runs of blanks kept as written. -->
  <xsl:template name="trim">
    <xsl:param name="text"/>
    <xsl:variable name="first" select="substring(normalize-space($text), 1, 1)"/>
    <xsl:variable name="from-first" select="concat($first, substring-after($text, $first))"/>
    <xsl:call-template name="trim-trailing-line-ends">
      <xsl:with-param name="text" select="$from-first"/>
    </xsl:call-template>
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

  <!-- Every line of the text with the prefix in front. -->
  <xsl:template name="prefix-lines">
    <xsl:param name="text"/>
    <xsl:param name="prefix"/>
    <xsl:value-of select="$prefix"/>
    <xsl:call-template name="after-each-line-end">
      <xsl:with-param name="text" select="$text"/>
      <xsl:with-param name="with" select="$prefix"/>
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
