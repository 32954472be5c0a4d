/*
 * Unit tests for the rich-text sanitiser and two document helpers, each case written as input and
 * the exact expected output. The sanitiser is checked on which tags and span attributes survive,
 * on how text and character references are escaped, and on how comments, declarations and marked
 * sections vanish. It is also checked on how raw-text elements such as script become plain escaped
 * text, and that long repeated inputs are read in one pass. A seeded random mix of hostile pieces
 * checks that the output holds only allowed markup. _rich_text_html and _accommodation_area_label
 * get small tables of their own.
 */
#include "generators/document/rich_text.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

namespace vellora::generators {
namespace {

// Joins the pieces that sanitize_rich_text returns, so each case compares one whole string.
std::string sanitized(std::string_view html) {
  std::string joined;
  for (const std::string& piece : sanitize_rich_text(html)) joined += piece;
  return joined;
}

// The raw HTML and the exact output expected for it, kept as C strings so that the tables can be
// plain arrays.
struct SanitizerCase {
  const char* html;
  const char* expected;
};

// Only allowed tags survive, lowercased and with every attribute dropped except numeric colspan
// and rowspan on td and th. &#50; is decoded to 2. Of two copies of an attribute, only the first
// counts: an invalid first copy removes the attribute even when a later copy is valid. Unbalanced
// and stray end tags are kept as written, not repaired. A self-closing slash is dropped, </br>
// vanishes, and <p/> becomes <p></p>.
TEST(RichTextSanitizer, KeepsOnlyAllowedTagsAndCellSpans) {
  const SanitizerCase cases[] = {
      {"<p onclick=\"alert(1)\" style=\"color:red\">Hi</p>", "<p>Hi</p>"},
      {"<P CLASS=x>Hi</P>", "<p>Hi</p>"},
      {"<a href=\"https://example.test\">link</a> text", "link text"},
      {"<td colspan=\"2\">x</td>", "<td colspan=\"2\">x</td>"},
      {"<td colspan=\"two\" rowspan=\"\">x</td>", "<td>x</td>"},
      {"<TH COLSPAN='3' ROWSPAN=4>h</TH>", "<th colspan=\"3\" rowspan=\"4\">h</th>"},
      {"<td colspan=\"&#50;\">", "<td colspan=\"2\">"},
      {"<td colspan=\"2\" colspan=\"9\"><td colspan=\"x\" colspan=\"2\">",
       "<td colspan=\"2\"><td>"},
      {"<p colspan=\"2\"><span rowspan=\"1\">", "<p><span>"},
      {"<br/><br><br />x</br>", "<br><br><br>x"},
      {"<p/><div/>", "<p></p><div></div>"},
      {"<ul><li>one<li>two</ul><ol></ol>", "<ul><li>one<li>two</ul><ol></ol>"},
      {"<table><thead><tr><th>a</th></tr></thead><tbody></tbody></table>",
       "<table><thead><tr><th>a</th></tr></thead><tbody></tbody></table>"},
      {"<b>a<i>b</b>c</i><strong><em><u>d", "<b>a<i>b</b>c</i><strong><em><u>d"},
      {"<table>loose text<tr><td>1</td></tr></table>",
       "<table>loose text<tr><td>1</td></tr></table>"},
      {"</div>stray</p></span>", "</div>stray</p></span>"},
      {"<div>a</div ><div\n>b</div foo=\"bar\">", "<div>a</div><div>b</div>"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitized(c.html), c.expected) << c.html;
}

// References are decoded, then all text is escaped again, with ' written as &#x27;. &nbsp; becomes
// U+00A0, and legacy names match without a semicolon, as in "&notit;" giving U+00AC plus "it;". CR
// and CRLF become LF, "/" stays as it is, and a trailing "<" or "</" is escaped.
TEST(RichTextSanitizer, WritesAllTextEscapedWithBreaksAfterSlashes) {
  const SanitizerCase cases[] = {
      {"Tom &amp; Jerry", "Tom &amp; Jerry"},
      {"a&nbsp;b", "a\u00a0b"},
      {"&lt;script&gt; &quot;q&quot; &#39;s", "&lt;script&gt; &quot;q&quot; &#x27;s"},
      {"a < b && c > d", "a &lt; b &amp;&amp; c &gt; d"},
      {"it's \"quoted\"", "it&#x27;s &quot;quoted&quot;"},
      {"and/or C:/path/to", "and/or C:/path/to"},
      {"&notit; &amp &copy", "\u00acit; &amp; \u00a9"},
      {"<b>&amp</b>", "<b>&amp;</b>"},
      {"line\r\nnext\rlast", "line\nnext\nlast"},
      {"trailing <", "trailing &lt;"},
      {"trailing </", "trailing &lt;/"},
      {"1 <2", "1 &lt;2"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitized(c.html), c.expected) << c.html;
}

// Comments, doctypes, processing instructions, CDATA, bracketed markers and "</>" all produce
// nothing. Text between them, such as the "-" between the if and endif markers, is kept. An
// unclosed comment or CDATA swallows the rest of the input.
TEST(RichTextSanitizer, DeclarationsCommentsAndProcessingInstructionsGiveNothing) {
  const SanitizerCase cases[] = {
      {"<!-- <script>alert(1)</script> -->ok", "ok"},
      {"<!-->a<!--->b<!---->c<!--x--!>d", "abcd"},
      {"<!--!>still a comment-->e", "e"},
      {"<!DOCTYPE html><!doctype x>f", "f"},
      {"<?php echo 1; ?>g", "g"},
      {"<![CDATA[<b>x</b>]]>h<![cdata[never closed", "h"},
      {"<![if !supportLists]>-<![endif]>k<![x>l", "-kl"},
      {"</>i</ 3>j", "ij"},
      {"<!-- never closed <b>x</b>", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitized(c.html), c.expected) << c.html;
}

// Long runs of comments and of unclosed marked sections, pasted or hostile, are read in one
// pass: no closing is searched for again over text already searched.
TEST(RichTextSanitizer, LongRunsOfCommentsAndMarkedSectionsAreReadInOnePass) {
  // The three inputs are 2,250,000, 2,500,000 and 1,750,000 characters long. Each must still come
  // out as 250,000 "x" characters.
  constexpr std::size_t kRepeats = 250000;
  std::string comments;
  std::string bang_comments;
  std::string marked_sections;
  for (std::size_t n = 0; n < kRepeats; ++n) {
    comments += "<!--a-->x";
    bang_comments += "<!--a--!>x";
    marked_sections += "<![]a>x";
  }
  const std::string expected(kRepeats, 'x');
  EXPECT_EQ(sanitized(comments), expected);
  EXPECT_EQ(sanitized(bang_comments), expected);
  EXPECT_EQ(sanitized(marked_sections), expected);
}

// Whatever the input, no markup that could run or load something reaches the output.
TEST(RichTextSanitizer, HostileInputsLeaveNoActiveMarkup) {
  const SanitizerCase cases[] = {
      {"<script>alert(\"x\")</script>", "alert(&quot;x&quot;)"},
      {"<SCRIPT type=text/javascript>a<b>c</b></SCRIPT >d", "a&lt;b&gt;c&lt;/b&gt;d"},
      {"<script>a</script x=\"</script>\">after", "aafter"},
      {"<script><!--<script></script>still--></script>after",
       "&lt;!--&lt;script&gt;&lt;/script&gt;still--&gt;after"},
      {"<script><!--</script>after", "&lt;!--after"},
      {"<style>p{color:red}</style><b>x</b>", "p{color:red}<b>x</b>"},
      {"<textarea><b>&amp;</b></textarea>", "&lt;b&gt;&amp;&lt;/b&gt;"},
      {"<title>&lt;t</title>", "&lt;t"},
      {"<xmp><i>x</i></xmp><noscript><i>y</i></noscript>",
       "&lt;i&gt;x&lt;/i&gt;&lt;i&gt;y&lt;/i&gt;"},
      {"<plaintext><b>x</plaintext>", "&lt;b&gt;x&lt;/plaintext&gt;"},
      {"<img src=x onerror=alert(1)>", ""},
      {"<iframe src=\"javascript:alert(1)\"><b>x</b></iframe>", "&lt;b&gt;x&lt;/b&gt;"},
      {"<svg onload=alert(1)><script>alert(2)</script></svg>", "alert(2)"},
      {"<b onmouseover=alert(1)//>x", "<b>x"},
      {"<p title=\"x>y\" class=a>t</p>", "<p>t</p>"},
      {"<p title=\"unclosed>text<script>alert(1)</script>", ""},
      {"<p title='unclosed>text", ""},
      {"text<b", "text"},
      {"<scr<script>ipt>alert(1)</script>", "ipt&gt;alert(1)"},
      {"<td colspan=\"2 onclick=alert(1)\">", "<td>"},
      {"<td colspan=2\" onclick=\"x\">", "<td>"},
      {"<a href=\"jav&#x09;ascript:alert(1)\">y</a>", "y"},
      {"<div style=\"background:url(javascript:alert(1))\">z</div>", "<div>z</div>"},
      {"<<b>>", "&lt;<b>&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitized(c.html), c.expected) << c.html;
  // NUL characters become the replacement character, in text and tag names alike.
  EXPECT_EQ(sanitized(std::string("a\0b<b\0>c", 8)),
            "a\xEF\xBF\xBD"
            "bc");
}

// Random mixtures of hostile pieces: every "<" of the output opens an allowed tag in its plain
// form, and every "&" opens a reference, so the output can hold nothing else.
TEST(RichTextSanitizer, RandomMixturesOfHostilePiecesGiveOnlyAllowedMarkup) {
  // The pieces are single punctuation marks, whole and partial tags, references, control white
  // space and keywords, glued together at random. They produce quotes, comments and raw-text
  // elements cut off at any point.
  const std::vector<std::string> pieces = {"<",
                                           ">",
                                           "/",
                                           "\"",
                                           "'",
                                           "=",
                                           " ",
                                           "\n",
                                           "&",
                                           ";",
                                           "#",
                                           "-",
                                           "!",
                                           "?",
                                           "[",
                                           "]",
                                           "`",
                                           "<script>",
                                           "</script>",
                                           "<!--",
                                           "-->",
                                           "--!>",
                                           "<!",
                                           "<?",
                                           "</",
                                           "/>",
                                           "<style>",
                                           "</style>",
                                           "<textarea>",
                                           "<title>",
                                           "<plaintext>",
                                           "<xmp>",
                                           "<iframe>",
                                           "<svg>",
                                           "<math>",
                                           "<img src=x onerror=alert(1)>",
                                           "<a href=\"javascript:alert(1)\">",
                                           "onclick=",
                                           "td",
                                           "<td colspan=",
                                           "<th rowspan=\"",
                                           "<p style=\"",
                                           "<div",
                                           "<b",
                                           "</b>",
                                           "<br/>",
                                           "2",
                                           "javascript:",
                                           "&amp;",
                                           "&lt;",
                                           "&#x3c;",
                                           "&#60",
                                           "&nbsp;",
                                           "CDATA[",
                                           "DOCTYPE",
                                           "script",
                                           "<SCRIPT",
                                           "\t",
                                           "\f",
                                           "\r",
                                           "x"};
  // Matches exactly what the output may hold: allowed start and end tags, br, td and th with
  // numeric spans, and the five escapes. After these are deleted, any remaining < > & " or ' means
  // other markup got through.
  const std::regex allowed_markup(
      "<(?:/?(?:b|i|p|u|em|li|ol|td|th|tr|ul|div|span|table|tbody|thead|strong)|br"
      "|(?:td|th)(?: (?:colspan|rowspan)=\"[0-9]+\")*)>"
      "|&(?:amp|lt|gt|quot|#x27);");
  // The fixed seed makes the same 4000 inputs on every run, so a failure can be reproduced.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  // Each input is 1 to 24 pieces long.
  std::uniform_int_distribution<int> length(1, 24);
  for (int round = 0; round < 4000; ++round) {
    std::string html;
    for (int n = length(random); n > 0; --n) html += pieces[pick(random)];
    const std::string output = sanitized(html);
    const std::string stripped = std::regex_replace(output, allowed_markup, "");
    // ASSERT stops at the first bad output, printing both the input and the output.
    ASSERT_EQ(stripped.find_first_of("<>&\"'"), std::string::npos)
        << "input: " << html << "\noutput: " << output;
  }
}

// When the sanitised HTML has content other than white space, it is trimmed, wrapped in a div with
// class rich-text, and the fallback is ignored. When sanitising leaves nothing, as with an img and
// an empty link, the fallback text is escaped into a preserve-format paragraph with its white
// space kept. When both are blank, the result is empty.
TEST(RichTextHtml, WrapsSanitizedHtmlOrFallsBackToPreservedText) {
  EXPECT_EQ(_rich_text_html("  <p>Hello</p>\n", "ignored"),
            "<div class=\"rich-text\"><p>Hello</p></div>");
  EXPECT_EQ(_rich_text_html("<img src=\"x.png\"><a href=\"y\"></a>", "Line 1\n  <Line 2> "),
            "<p class=\"preserve-format\">Line 1\n  &lt;Line 2&gt; </p>");
  EXPECT_EQ(_rich_text_html(" \n ", "Plain"), "<p class=\"preserve-format\">Plain</p>");
  EXPECT_EQ(_rich_text_html("<img src=\"x.png\">", " \n "), "");
  EXPECT_EQ(_rich_text_html("", ""), "");
}

// Only an area of exactly "Other", with no spaces around it, uses the trimmed custom text, and it
// falls back to "Other" when that text is blank. Any other area is returned trimmed, so " Other"
// gives "Other" and ignores "Art". A blank area becomes "Instructional".
TEST(AccommodationAreaLabel, UsesTheCustomAreaForOtherAndDefaultsWhenBlank) {
  struct Case {
    const char* area;
    const char* custom;
    const char* label;
  };
  const Case cases[] = {
      {"Other", "  Art class ", "Art class"},
      {"Other", "  ", "Other"},
      {" Math ", "ignored", "Math"},
      {"  ", "ignored", "Instructional"},
      {" Other", "Art", "Other"},
  };
  for (const auto& c : cases) {
    schemas::AccommodationDraft accommodation;
    accommodation.content_area = c.area;
    accommodation.custom_content_area = c.custom;
    EXPECT_EQ(_accommodation_area_label(accommodation), c.label) << c.area;
  }
}

}  // namespace
}  // namespace vellora::generators
