// The book's style sheets as text, and the filling in of the values of one book.
#include "richtext/epub_style_sheets.h"

namespace tolv::richtext {

namespace {

// Templates every sheet shares.
//  - tolv-xml-id: an id of the HTML as an XML name (an EPUB content document's ids are XML
//    names): the ASCII characters a name cannot hold ("fn:1", "a b") become "-", and "_" goes
//    in front of a name that would start with a digit, "-" or "." (a citation's id "5").
//  - tolv-title: the title of the book: the HTML title, else the text of the first heading,
//    else "Untitled" (a package needs a title that is not empty).
constexpr std::string_view kCommon = R"XSL(
  <xsl:variable name="tolv-id-breakers"> !"#$%&amp;'()*+,/:;&lt;=&gt;?@[\]^`{|}~&#9;&#10;&#13;</xsl:variable>
  <xsl:variable name="tolv-id-dashes">---------------------------------</xsl:variable>
  <xsl:template name="tolv-xml-id">
    <xsl:param name="id"/>
    <xsl:variable name="safe" select="translate($id, $tolv-id-breakers, $tolv-id-dashes)"/>
    <xsl:if test="translate(substring($safe, 1, 1), '0123456789-.', '') = ''">_</xsl:if>
    <xsl:value-of select="$safe"/>
  </xsl:template>
  <xsl:variable name="tolv-title">
    <xsl:variable name="written" select="normalize-space(/html/head/title)"/>
    <xsl:variable name="heading" select="normalize-space((/html/body//*[self::h1 or self::h2 or self::h3 or self::h4 or self::h5 or self::h6])[1])"/>
    <xsl:choose>
      <xsl:when test="$written != ''"><xsl:value-of select="$written"/></xsl:when>
      <xsl:when test="$heading != ''"><xsl:value-of select="$heading"/></xsl:when>
      <xsl:otherwise>Untitled</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
)XSL";

// A heading's numbers without rescanning its siblings: one pass over the body's headings writes
// a table of each one's position (its generate-id and number), and a key finds a heading's row.
// Counting the preceding siblings of every heading, or xsl:number (which libxslt counts the same
// way), takes time growing with the square of the number of headings. The namespaces are
// declared on the elements that use them, so that no result element is given them.
//  - tolv-number: the number of the current node in the table $table (a node-set of the rows),
//    or nothing when the node has no row.
constexpr std::string_view kNumbering = R"XSL(
  <xsl:key xmlns:tolv="urn:x-tolv:numbering" name="tolv-row" match="tolv:row" use="@of"/>
  <xsl:template name="tolv-number">
    <xsl:param name="table"/>
    <xsl:variable name="of" select="generate-id()"/>
    <xsl:for-each xmlns:tolv="urn:x-tolv:numbering" select="$table"><xsl:value-of select="key('tolv-row', $of)/@number"/></xsl:for-each>
  </xsl:template>
  <xsl:variable name="tolv-heading-rows">
    <xsl:for-each select="/html/body/*[self::h1 or self::h2 or self::h3]"><tolv:row xmlns:tolv="urn:x-tolv:numbering" of="{generate-id()}" number="{position()}"/></xsl:for-each>
  </xsl:variable>
  <xsl:variable xmlns:exsl="http://exslt.org/common" name="tolv-heading-table" select="exsl:node-set($tolv-heading-rows)"/>
  <xsl:template name="tolv-heading-number">
    <xsl:variable name="number"><xsl:call-template name="tolv-number"><xsl:with-param name="table" select="$tolv-heading-table"/></xsl:call-template></xsl:variable>
    <xsl:choose>
      <xsl:when test="$number != ''"><xsl:value-of select="$number"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="count(preceding-sibling::h1|preceding-sibling::h2|preceding-sibling::h3) + 1"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
)XSL";

// What the two navigation sheets share: the two heading levels they list (h1 and h2, or h2 and
// h3 when the body has no h1), a heading's target (its id as an XML name, or the number the
// XHTML sheet gives a heading without an id) and its label (its text, or the book's title when
// it has none).
constexpr std::string_view kHeadings = R"XSL(
  <xsl:variable name="first-name"><xsl:choose><xsl:when test="/html/body/h1">h1</xsl:when><xsl:otherwise>h2</xsl:otherwise></xsl:choose></xsl:variable>
  <xsl:variable name="second-name"><xsl:choose><xsl:when test="/html/body/h1">h2</xsl:when><xsl:otherwise>h3</xsl:otherwise></xsl:choose></xsl:variable>
  <xsl:variable name="first-level" select="/html/body/*[name() = $first-name]"/>
  <xsl:variable name="second-level" select="$first-level[1]/following-sibling::*[name() = $second-name]"/>
  <!-- The sections of a chapter: the second-level headings whose nearest first-level heading
       before them is the chapter's (a key per pair of levels, as a key cannot name a variable). -->
  <xsl:key name="tolv-h2-in-h1" match="/html/body/h2" use="generate-id(preceding-sibling::h1[1])"/>
  <xsl:key name="tolv-h3-in-h2" match="/html/body/h3" use="generate-id(preceding-sibling::h2[1])"/>
  <!-- playOrder: the position among the headings of both levels. -->
  <xsl:variable name="tolv-order-rows">
    <xsl:for-each select="/html/body/*[name() = $first-name or name() = $second-name]"><tolv:row xmlns:tolv="urn:x-tolv:numbering" of="{generate-id()}" number="{position()}"/></xsl:for-each>
  </xsl:variable>
  <xsl:variable xmlns:exsl="http://exslt.org/common" name="tolv-order-table" select="exsl:node-set($tolv-order-rows)"/>
  <xsl:template name="tolv-heading-id">
    <xsl:choose>
      <xsl:when test="normalize-space(@id) != ''"><xsl:call-template name="tolv-xml-id"><xsl:with-param name="id" select="@id"/></xsl:call-template></xsl:when>
      <xsl:otherwise>tolv-heading-<xsl:call-template name="tolv-heading-number"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template name="tolv-heading-label">
    <xsl:choose>
      <xsl:when test="normalize-space(.) != ''"><xsl:value-of select="normalize-space(.)"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$tolv-title"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template name="tolv-sections-inside">
    <xsl:choose>
      <xsl:when test="$first-name = 'h1'"><xsl:apply-templates select="key('tolv-h2-in-h1', generate-id())"/></xsl:when>
      <xsl:otherwise><xsl:apply-templates select="key('tolv-h3-in-h2', generate-id())"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
)XSL";

constexpr std::string_view kXhtml = R"XSL(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://www.w3.org/1999/xhtml">
  <xsl:output method="xml" version="1.0" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>
@COMMON@
@NUMBERING@
  <xsl:variable name="book-images">|@BOOK-IMAGES@</xsl:variable>
  <xsl:template match="*">
    <xsl:element name="{local-name()}" namespace="http://www.w3.org/1999/xhtml">
      <xsl:apply-templates select="@*|node()"/>
    </xsl:element>
  </xsl:template>
  <xsl:template match="*[namespace-uri() != '']"><xsl:copy-of select="."/></xsl:template>
  <xsl:template match="@*|text()|comment()|processing-instruction()"><xsl:copy/></xsl:template>
  <xsl:template match="@id">
    <xsl:if test="normalize-space(.) != ''">
      <xsl:attribute name="id"><xsl:call-template name="tolv-xml-id"><xsl:with-param name="id" select="."/></xsl:call-template></xsl:attribute>
    </xsl:if>
  </xsl:template>
  <xsl:template match="@href[starts-with(., '#')]">
    <xsl:attribute name="href">#<xsl:call-template name="tolv-xml-id"><xsl:with-param name="id" select="substring(., 2)"/></xsl:call-template></xsl:attribute>
  </xsl:template>
  <!-- A hyperlink keeps its target when that is a URL with a scheme other than file: a local
       file is not in the book. -->
  <xsl:template match="a/@href[not(starts-with(., '#'))]">
    <xsl:variable name="scheme" select="substring-before(., ':')"/>
    <xsl:if test="$scheme != '' and translate($scheme, 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+.-', '') = '' and translate(substring($scheme, 1, 1), 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ', '') = '' and translate($scheme, 'FILE', 'file') != 'file'">
      <xsl:copy/>
    </xsl:if>
  </xsl:template>
  <xsl:template match="head">
    <head>
      <link rel="stylesheet" type="text/css" href="stylesheet.css"/>
      <xsl:if test="not(title)"><title><xsl:value-of select="$tolv-title"/></title></xsl:if>
      <xsl:apply-templates select="node()"/>
    </head>
  </xsl:template>
  <xsl:template match="head/title">
    <title><xsl:value-of select="$tolv-title"/></title>
  </xsl:template>
  <xsl:template match="head/link|script"/>
  <xsl:template match="img">
    <xsl:choose>
      <xsl:when test="contains($book-images, concat('|', @src, '|'))">
        <img><xsl:apply-templates select="@*"/></img>
      </xsl:when>
      <xsl:otherwise>
        <span class="image-not-in-book">
          <xsl:choose>
            <xsl:when test="normalize-space(@alt) != ''"><xsl:value-of select="@alt"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="@src"/></xsl:otherwise>
          </xsl:choose>
        </span>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template match="body/h1[normalize-space(@id) = '']|body/h2[normalize-space(@id) = '']|body/h3[normalize-space(@id) = '']">
    <xsl:element name="{local-name()}" namespace="http://www.w3.org/1999/xhtml">
      <xsl:attribute name="id">tolv-heading-<xsl:call-template name="tolv-heading-number"/></xsl:attribute>
      <xsl:apply-templates select="@*[local-name() != 'id']|node()"/>
    </xsl:element>
  </xsl:template>
  <!-- A table has one caption: a caption below the table joins the one above. -->
  <xsl:template match="table/caption[1]">
    <caption>
      <xsl:apply-templates select="@*|node()"/>
      <xsl:for-each select="following-sibling::caption">
        <xsl:text> </xsl:text>
        <span><xsl:apply-templates select="@*|node()"/></span>
      </xsl:for-each>
    </caption>
  </xsl:template>
  <xsl:template match="table/caption[position() > 1]"/>
</xsl:stylesheet>
)XSL";

// The creators template needs a newline after each author, which the for-each around meta adds.
// For the list "Ann", newline, "Bob", newline, the first call writes creator1 for Ann and, as the
// rest still holds a newline, calls itself with number 2 for Bob; then the rest is empty and it
// stops. A blank line is skipped without using up a number, so the ids stay consecutive and each
// refines attribute names the creator just written. The subjects template walks commas the same
// way, so "a, ,b" gives two subjects, a and b.
constexpr std::string_view kPackage = R"XSL(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://www.idpf.org/2007/opf" xmlns:dc="http://purl.org/dc/elements/1.1/">
  <xsl:output method="xml" version="1.0" encoding="UTF-8" indent="yes"/>
@COMMON@
  <xsl:template match="/">
    <package version="3.0" unique-identifier="BookId">
      <xsl:apply-templates select="html/head"/>
    </package>
  </xsl:template>
  <xsl:template match="head">
    <metadata>
      <dc:identifier id="BookId">@BOOK-ID@</dc:identifier>
      <dc:title><xsl:value-of select="$tolv-title"/></dc:title>
      <!-- The book's language is the document's (the lang of its root, a tag from the
           metadata's Language), English when the metadata names none. -->
      <dc:language><xsl:choose><xsl:when test="normalize-space(/html/@lang) != ''"><xsl:value-of select="normalize-space(/html/@lang)"/></xsl:when><xsl:otherwise>en</xsl:otherwise></xsl:choose></dc:language>
      <xsl:call-template name="creators">
        <xsl:with-param name="list">
          <xsl:for-each select="meta[translate(@name, 'AUTHOR', 'author') = 'author']"><xsl:value-of select="@content"/><xsl:text>&#10;</xsl:text></xsl:for-each>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:for-each select="meta[translate(@name, 'KEYWORDS', 'keywords') = 'keywords']">
        <xsl:call-template name="subjects"><xsl:with-param name="list" select="@content"/></xsl:call-template>
      </xsl:for-each>
      <meta property="dcterms:modified">@MODIFIED@</meta>
    </metadata>
    <manifest>
      <item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>
      <item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>
      <item id="css" href="stylesheet.css" media-type="text/css"/>
@ITEMS@
    </manifest>
    <spine toc="ncx">
@SPINE@
    </spine>
  </xsl:template>
  <!-- One dc:creator per author: the metadata writes the authors of continuation lines on
       lines of their own, so each line of every author element is one author. -->
  <xsl:template name="creators">
    <xsl:param name="list"/>
    <xsl:param name="number" select="1"/>
    <xsl:variable name="first" select="normalize-space(substring-before($list, '&#10;'))"/>
    <xsl:variable name="rest" select="substring-after($list, '&#10;')"/>
    <xsl:choose>
      <xsl:when test="$first != ''">
        <dc:creator id="creator{$number}"><xsl:value-of select="$first"/></dc:creator>
        <meta refines="#creator{$number}" property="role" scheme="marc:relators">aut</meta>
        <xsl:if test="contains($rest, '&#10;')">
          <xsl:call-template name="creators">
            <xsl:with-param name="list" select="$rest"/>
            <xsl:with-param name="number" select="$number + 1"/>
          </xsl:call-template>
        </xsl:if>
      </xsl:when>
      <xsl:when test="contains($rest, '&#10;')">
        <xsl:call-template name="creators">
          <xsl:with-param name="list" select="$rest"/>
          <xsl:with-param name="number" select="$number"/>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>
  <!-- One dc:subject per comma-separated keyword, without the spaces around it. -->
  <xsl:template name="subjects">
    <xsl:param name="list"/>
    <xsl:variable name="first">
      <xsl:choose>
        <xsl:when test="contains($list, ',')"><xsl:value-of select="substring-before($list, ',')"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$list"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:if test="normalize-space($first) != ''"><dc:subject><xsl:value-of select="normalize-space($first)"/></dc:subject></xsl:if>
    <xsl:if test="contains($list, ',')">
      <xsl:call-template name="subjects"><xsl:with-param name="list" select="substring-after($list, ',')"/></xsl:call-template>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
)XSL";

// No document type declaration: an EPUB 3 book's NCX must not name an external DTD, and the
// serialiser escapes every text itself.
constexpr std::string_view kNcx = R"XSL(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://www.daisy.org/z3986/2005/ncx/">
  <xsl:output method="xml" version="1.0" encoding="UTF-8" indent="yes"/>
@COMMON@
@NUMBERING@
@HEADINGS@
  <xsl:template match="/">
    <ncx version="2005-1">
      <head>
        <meta name="dtb:uid" content="@BOOK-ID@"/>
        <meta name="dtb:depth">
          <xsl:attribute name="content"><xsl:choose><xsl:when test="$second-level">2</xsl:when><xsl:otherwise>1</xsl:otherwise></xsl:choose></xsl:attribute>
        </meta>
        <meta name="dtb:totalPageCount" content="0"/>
        <meta name="dtb:maxPageNumber" content="0"/>
      </head>
      <docTitle><text><xsl:value-of select="$tolv-title"/></text></docTitle>
      <navMap>
        <xsl:choose>
          <xsl:when test="$first-level"><xsl:apply-templates select="$first-level"/></xsl:when>
          <xsl:otherwise>
            <navPoint id="text" playOrder="1">
              <navLabel><text><xsl:value-of select="$tolv-title"/></text></navLabel>
              <content src="main.xhtml"/>
            </navPoint>
          </xsl:otherwise>
        </xsl:choose>
      </navMap>
    </ncx>
  </xsl:template>
  <xsl:template match="h1|h2|h3">
    <xsl:variable name="target"><xsl:call-template name="tolv-heading-id"/></xsl:variable>
    <xsl:variable name="order"><xsl:call-template name="tolv-number"><xsl:with-param name="table" select="$tolv-order-table"/></xsl:call-template></xsl:variable>
    <navPoint id="nav-{$target}" playOrder="{$order}">
      <navLabel><text><xsl:call-template name="tolv-heading-label"/></text></navLabel>
      <content src="main.xhtml#{$target}"/>
      <xsl:if test="name() = $first-name"><xsl:call-template name="tolv-sections-inside"/></xsl:if>
    </navPoint>
  </xsl:template>
</xsl:stylesheet>
)XSL";

// A heading of the first level writes its li and then asks for its sections; a section fails the
// name() = $first-name test, so the nesting stops at two levels. The sections are first rendered
// into a variable, because an ol without an li is not allowed in a navigation document. Testing
// that variable's text is enough, since a heading without text takes the book's title as its label
// and so is not blank. With h1 A, h2 B, h1 C, the item A gets an inner list holding B, and C gets
// none.
constexpr std::string_view kNav = R"XSL(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">
  <xsl:output method="xml" version="1.0" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>
@COMMON@
@NUMBERING@
@HEADINGS@
  <xsl:template match="/">
    <html>
      <head>
        <title><xsl:value-of select="$tolv-title"/></title>
        <link rel="stylesheet" type="text/css" href="stylesheet.css"/>
      </head>
      <body>
        <nav epub:type="toc" id="toc">
          <h1><xsl:value-of select="$tolv-title"/></h1>
          <ol>
            <xsl:choose>
              <xsl:when test="$first-level"><xsl:apply-templates select="$first-level"/></xsl:when>
              <xsl:otherwise><li><a href="main.xhtml"><xsl:value-of select="$tolv-title"/></a></li></xsl:otherwise>
            </xsl:choose>
          </ol>
        </nav>
      </body>
    </html>
  </xsl:template>
  <xsl:template match="h1|h2|h3">
    <li>
      <a><xsl:attribute name="href">main.xhtml#<xsl:call-template name="tolv-heading-id"/></xsl:attribute><xsl:call-template name="tolv-heading-label"/></a>
      <xsl:if test="name() = $first-name">
        <xsl:variable name="inside"><xsl:call-template name="tolv-sections-inside"/></xsl:variable>
        <xsl:if test="string($inside) != ''"><ol><xsl:call-template name="tolv-sections-inside"/></ol></xsl:if>
      </xsl:if>
    </li>
  </xsl:template>
</xsl:stylesheet>
)XSL";

// The title page: the book's title, subtitle, each author on a line of its own, and the date,
// from the metadata. A document whose metadata names no title and no author has none (the
// sheet's result is empty).
constexpr std::string_view kTitlePage = R"XSL(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">
  <xsl:output method="xml" version="1.0" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>
@COMMON@
  <xsl:variable name="authors" select="/html/head/meta[translate(@name, 'AUTHOR', 'author') = 'author']"/>
  <xsl:template match="/">
    <xsl:if test="normalize-space(/html/head/title) != '' or normalize-space($authors/@content) != ''">
      <html>
        <xsl:copy-of select="/html/@lang"/>
        <head>
          <title><xsl:value-of select="$tolv-title"/></title>
          <link rel="stylesheet" type="text/css" href="stylesheet.css"/>
        </head>
        <body>
          <section class="titlepage" epub:type="titlepage">
            <h1 class="title"><xsl:value-of select="$tolv-title"/></h1>
            <xsl:for-each select="/html/head/meta[translate(@name, 'SUBTILE', 'subtile') = 'subtitle' and normalize-space(@content) != '']">
              <p class="subtitle"><xsl:value-of select="normalize-space(@content)"/></p>
            </xsl:for-each>
            <xsl:for-each select="$authors">
              <xsl:call-template name="author-lines"><xsl:with-param name="list" select="concat(@content, '&#10;')"/></xsl:call-template>
            </xsl:for-each>
            <xsl:for-each select="/html/head/meta[translate(@name, 'DATE', 'date') = 'date' and normalize-space(@content) != '']">
              <p class="date"><xsl:value-of select="normalize-space(@content)"/></p>
            </xsl:for-each>
          </section>
        </body>
      </html>
    </xsl:if>
  </xsl:template>
  <!-- Each line of an author element is one author, as in the package's creators. -->
  <xsl:template name="author-lines">
    <xsl:param name="list"/>
    <xsl:variable name="first" select="normalize-space(substring-before($list, '&#10;'))"/>
    <xsl:if test="$first != ''"><p class="author"><xsl:value-of select="$first"/></p></xsl:if>
    <xsl:if test="contains(substring-after($list, '&#10;'), '&#10;')">
      <xsl:call-template name="author-lines"><xsl:with-param name="list" select="substring-after($list, '&#10;')"/></xsl:call-template>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
)XSL";

// In the table rules the border shorthand has to come before border-width, since the shorthand
// resets the widths. The rules between rows rest on selector weight: "thead > tr:last-child > th"
// outweighs "thead th", so in a header of two rows only the upper one has the gray line below it.
// The line between header and body is then the black one of "thead + tbody", which outweighs the
// gray top line that a table without a header gets. The :not(:first-of-type) selectors keep a
// first heading from pushing an empty page in front of itself.
constexpr std::string_view kBookCSS = R"CSS(body {}
h1 { page-break-after: avoid; break-after: avoid; }
h1:not(:first-of-type) { page-break-before: always; }
h2:not(:first-of-type) { page-break-before: always; page-break-after: avoid; }
h3, h4, h5, h6 { page-break-after: avoid; }
h3+p, h4+p, h5+p, h6+p { page-break-before: avoid; }
table { border: solid black; border-width: 2px 0px; empty-cells: hide; border-spacing: 0px; padding: 2px; margin: 20px auto; page-break-inside: avoid; }
table caption { margin: 5px; text-align: center; caption-side: bottom; }
thead th { border: solid gray; border-width: 0 0 2px 0; padding: 5px; }
thead > tr:last-child > th { border-style: none; }
tbody > tr:first-child > td { border: solid gray; border-width: 1px 0 0 0; }
tbody > tr:first-child > th { border: solid gray; border-width: 1px 0 0 0; }
thead + tbody > tr:first-child > td { border: solid black; border-width: 1px 0 0 0; }
thead + tbody > tr:first-child > th { border: solid black; border-width: 1px 0 0 0; }
figure { page-break-inside: avoid; }
pre { font-family: courier; font-size: 0.857em; line-height: 1.75em; margin: 0 0 1.75em 0; padding: 0.5em; white-space: pre-wrap; white-space: moz-pre-wrap !important; white-space: -pre-wrap; white-space: -o-pre-wrap; word-wrap: break-word; page-break-inside: avoid; border: #777777 1px solid; background-color: #cccccc; }
a.footnote, a.citation { font-size: 0.83em; vertical-align: super; }
p { font-size: 1em; text-align: justify; margin: 1.5em 0 1.5em 0; }
)CSS";

// Replaces in place, from left to right, and does not look again at what it has just inserted, so
// a value that contains its own placeholder cannot make it run on. The placeholder must not be
// empty, because an empty one is found at every position and the loop would not end. The value
// must not be a view into the text itself, which moves and changes during the replacement. A text
// without the placeholder stays as it was.
void replaceAll(std::string &text, std::string_view placeholder, std::string_view value)
{
    // The search goes on behind the inserted value, not behind the old placeholder. With the text
    // "a@X@b", the placeholder "@X@" and the value "12345", the match is at 1, the text becomes
    // "a12345b" and the next search starts at 6, on the "b". Advancing by the placeholder's length
    // would land inside the value, or skip text when the value is the shorter one.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

// Puts the shared blocks into a copy of a sheet and leaves the placeholders that differ from book
// to book for the caller. A sheet takes only the blocks it names: the package and title page
// sheets hold just @COMMON@, so the other two calls change nothing there. The blocks contain no
// placeholders themselves, so their order here does not matter, but they must go in before a
// book's values, or a value containing such a placeholder would have a block of XSLT put into it.
std::string fill(std::string_view sheet)
{
    std::string text(sheet);
    // This block stands inside the stylesheet element, as it consists of top-level templates and
    // variables. Its tolv-xml-id keeps links working because ids and "#" targets go through the
    // same conversion: the id "fn:1" becomes "fn-1" and the link "#fn:1" becomes "#fn-1", while
    // "5" becomes "_5" on both sides. The two variables behind translate must stay equally long,
    // since a breaker without a dash at its position would be deleted instead of replaced.
    replaceAll(text, "@COMMON@", kCommon);
    // In tolv-number, key() searches only the document of the current node, so the for-each over
    // $table is there to move into the table; the heading's generate-id has to be saved before
    // that move. For the body children h1, h2, p, h3 the rows carry 1, 2 and 3, as the p is not
    // selected. The table is a result tree fragment, which XSLT 1.0 cannot walk, so the sheet
    // needs a processor that offers exsl:node-set.
    replaceAll(text, "@NUMBERING@", kNumbering);
    // A sheet that names this block must also name the other two, since it uses $tolv-title and
    // tolv-xml-id from the first and tolv-number and tolv-heading-number from the second. In the
    // keys, preceding-sibling counts backwards, so [1] is the nearest heading before: in h1 A, h2
    // B, h1 C, h2 D, the section B belongs to A and D to C. The play orders there are 1, 2, 3, 4.
    replaceAll(text, "@HEADINGS@", kHeadings);
    return text;
}

} // namespace

// The names are compared whole and with letter case against the src of each img, so the HTML has
// to carry the archive names already when the sheet is applied to it. A name must not be empty or
// contain "|", because either would blur the borders between entries. With no names the sheet's
// variable is a single "|", which no source matches, not even an empty one, so every img without a
// namespace turns into text.
std::string xhtmlStyleSheet(const std::vector<std::string> &bookImages)
{
    // "|a|b|": a source is in the book when "|source|" occurs in it.
    std::string list;
    // Only the closing bar is added here; the opening one stands in the sheet before the
    // placeholder. The names images/pic.png and images/picx.png thus become
    // "|images/pic.png|images/picx.png|" in the variable. The bars on both sides stop a source
    // that is only part of a name, such as "pic.png", from counting as a match.
    for (const std::string &name : bookImages) list += name + "|";
    std::string text = fill(kXhtml);
    // The list lands in the content of an xsl:variable and is parsed as XML with the rest of the
    // sheet, so a raw "&" or "<" in a name would keep the sheet from compiling. The names
    // gatherBookImages makes consist of letters, digits, ".", "_", "-" and the slash after
    // "images", and need no escaping.
    replaceAll(text, "@BOOK-IMAGES@", list);
    return text;
}

// Fills in the four values as text without parsing them, so a mistake in them shows only when the
// sheet is compiled or the book is read. The ids in the items must be unique and differ from nav,
// ncx and css, which the manifest already uses, and the itemrefs in the spine must name ids of the
// manifest. The title, authors and keywords are not passed in, as the sheet reads them from the
// HTML when it is applied.
std::string packageStyleSheet(std::string_view bookId, std::string_view modified,
                              std::string_view items, std::string_view spine)
{
    std::string text = fill(kPackage);
    // This becomes the text of the element with the id BookId, which the package's
    // unique-identifier attribute points to. The values go in one after another, and each later
    // call also scans the values already inserted, so a value must not contain a placeholder that
    // is filled after it: an identifier containing "@SPINE@" would receive the itemrefs.
    replaceAll(text, "@BOOK-ID@", bookId);
    // EPUB 3 expects dcterms:modified in UTC to the second, in the form 2024-01-31T08:05:00Z; the
    // text goes into the package as it was passed.
    replaceAll(text, "@MODIFIED@", modified);
    // The items become literal elements of a template. Written without a prefix, they take the
    // package namespace from the stylesheet's root, and their attributes are attribute value
    // templates, so a single "{" in an href would start an XPath expression and has to be doubled.
    replaceAll(text, "@ITEMS@", items);
    // The order of the itemrefs is the reading order of the book. The toc attribute of the spine
    // around them refers to the fixed manifest item ncx, so that item's id and the attribute have
    // to change together.
    replaceAll(text, "@SPINE@", spine);
    return text;
}

// Takes no values, since the whole page comes from the HTML's head when the sheet is applied. The
// sheet adds a newline to each author's content before splitting it, because author-lines takes
// only what stands before a newline; without it the last author, or a single one, would be lost.
// The name test for subtitle lists each letter of the word once, which is enough because translate
// maps letter by letter.
std::string titlePageStyleSheet()
{
    return fill(kTitlePage);
}

// The identifier should be the one given to packageStyleSheet, since the NCX's dtb:uid has to
// agree with the package's identifier. Each entry looks up its playOrder in a table over both
// heading levels, so the numbers run on through nested entries: chapter 1, its section 2, the next
// chapter 3.
std::string ncxStyleSheet(std::string_view bookId)
{
    std::string text = fill(kNcx);
    // Here the identifier stands inside a double-quoted attribute of a literal element, unlike in
    // the package sheet, where it is element text. A double quote would end the attribute, and a
    // "{" would be taken as the start of an expression.
    replaceAll(text, "@BOOK-ID@", bookId);
    return text;
}

// Its links meet the headings of the page only because the shared block and the XHTML sheet build
// a target by the same rule: the id as an XML name or, when the id is missing or blank,
// "tolv-heading-" and the heading's number. That prefix is written out in both places, so a change
// to one needs the same change in the other.
std::string navStyleSheet()
{
    return fill(kNav);
}

// The view refers to a constant of the program, so it stays valid for as long as the program runs
// and the caller has nothing to free. The text is plain CSS without placeholders and does not go
// through fill.
std::string_view builtInBookCSS()
{
    return kBookCSS;
}

} // namespace tolv::richtext
