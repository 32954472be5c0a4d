"""The web UI's rich-text editor inside the real desktop window (WebKitGTK under Xvfb, driven by
WebKitWebDriver): its toolbar's editing commands, typing and a converted paste give only markup
that the backend's sanitiser keeps, and its reduction of outside markup agrees with the
sanitiser's shared table in this web view too. The editor's own modules are bundled for the test
and mounted over the window's page, whose stylesheet they use. Run inside a private network
namespace (unshare -n), like the other window tests."""

import json
import re
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_harness import Display, Layout, WebDriver, port_free, wait_until
from window_harness import run_window_tests
from window_test import settle

OPTIONS = None
ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf"
END_KEY = "\ue010"
ENTER_KEY = "\ue007"
# WebDriver's key codes live in this private-use range.
SPECIAL_KEYS = "[\ue000-\ue05f]"

# Mounts the editor as a screen would: every reported edit comes back as its value.
PROBE_ENTRY = """
import {{ createElement, useState }} from "{web_ui}/node_modules/react/index.js";
import {{ createRoot }} from "{web_ui}/node_modules/react-dom/client.js";
import {{ RichTextEditor }} from "{web_ui}/src/richText/RichTextEditor.tsx";
import {{ reduceMarkup }} from "{web_ui}/src/richText/markupReduction.ts";

const reports = [];
function Probe() {{
  const [html, setHtml] = useState("");
  return createElement(RichTextEditor, {{
    id: "probe-notes", value: html, placeholder: "Probe notes",
    onChange: (nextHtml, text) => {{ setHtml(nextHtml); reports.push([nextHtml, text]); }},
  }});
}}
window.richTextProbe = {{
  reports, reduceMarkup,
  mount() {{
    const box = document.createElement("div");
    box.id = "rich-text-probe";
    box.style.cssText = "position:fixed;inset:24px auto auto 24px;width:900px;z-index:10000;" +
      "background:#fff;padding:16px;box-shadow:0 0 0 9999px #0006;";
    document.body.appendChild(box);
    createRoot(box).render(createElement(Probe));
  }},
}};
"""

# Every element and attribute in the area, as (tag, [(name, value)]).
MARKUP_OF_AREA = """
return Array.from(document.getElementById('probe-notes').querySelectorAll('*'), (element) =>
  [element.localName, Array.from(element.attributes, (a) => [a.name, a.value])]);
"""

# The shared table's cases as this web view's parser reads the reduction and the expectation.
AGREEMENT_IN_PAGE = """
const asParsed = (html) => new DOMParser().parseFromString(html, 'text/html').body.innerHTML
  .replaceAll('/\\u200b', '/').trim();
return arguments[0].filter((c) =>
  asParsed(window.richTextProbe.reduceMarkup(c.html)) !== asParsed(c.editorKept ?? c.kept))
  .map((c) => [c.name, window.richTextProbe.reduceMarkup(c.html)]);
"""

# A paste as the web view delivers it, with the clipboard's plain text.
PASTE_TEXT = """
const area = document.getElementById('probe-notes');
const data = new DataTransfer();
data.setData('text/plain', arguments[0]);
area.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true,
                                                cancelable: true}));
"""

SELECT_WORD = """
const area = document.getElementById('probe-notes');
const walker = document.createTreeWalker(area, NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node; node = walker.nextNode()) {
  const at = node.data.indexOf(arguments[0]);
  if (at >= 0) {
    const range = document.createRange();
    range.setStart(node, at);
    range.setEnd(node, at + arguments[0].length);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    return true;
  }
}
return false;
"""


def read_json(name):
    with open(os.path.join(OPTIONS.contract, name)) as file:
        return json.load(file)


def bundle_probe(work):
    """The editor's modules and React in one script for the page, built with the web UI's bundler."""
    os.makedirs(work, exist_ok=True)
    entry = os.path.join(work, "probe-entry.js")
    with open(entry, "w") as file:
        file.write(PROBE_ENTRY.format(web_ui=OPTIONS.web_ui_source))
    bundle = os.path.join(work, "probe-bundle.js")
    subprocess.run([os.path.join(OPTIONS.web_ui_source, "node_modules", ".bin", "rolldown"), entry,
                    "--format", "iife", "--file", bundle,
                    "--transform.define", 'process.env.NODE_ENV:"production"'],
                   cwd=OPTIONS.web_ui_source, check=True, stdout=subprocess.DEVNULL)
    with open(bundle) as file:
        return file.read()


class RichTextInTheWindow(unittest.TestCase):
    def setUp(self):
        wait_until(port_free, "the backend port to be free")
        self.display = Display()
        self.addCleanup(self.display.close)
        root = os.path.join(OPTIONS.work, "rich-text")
        self.layout = Layout(os.path.join(root, "layout"), OPTIONS.program, OPTIONS.backend,
                             OPTIONS.assets)
        self.bundle = bundle_probe(root)
        self.driver = WebDriver(self.layout, self.display)
        self.addCleanup(self.driver.quit)
        wait_until(lambda: self.driver.execute("return document.readyState") == "complete",
                   "the page to load")
        # The page's own start-up ends by focusing the first-run dialog; the probe goes in after
        # it, so that nothing takes the focus from the area while keys are on their way.
        wait_until(lambda: self.driver.execute(
            "return !!document.querySelector('[role=dialog] input')"), "the page to finish starting")
        self.driver.execute(self.bundle + "\nwindow.richTextProbe.mount();")
        wait_until(lambda: self.driver.execute(
            "return !!document.getElementById('probe-notes')"), "the editor to mount")

    def element(self, selector, using="css selector"):
        found = self.driver.command("POST", "/element", {"using": using, "value": selector})
        return found[ELEMENT_KEY]

    def button(self, label):
        return self.element(f"//div[@id='rich-text-probe']//button[normalize-space()='{label}']",
                            "xpath")

    def click(self, element):
        self.driver.command("POST", f"/element/{element}/click", {})

    def type(self, element, text):
        """Sends the keys and waits until the web view has handled them all: WebKitWebDriver answers
        before the web process has seen every key, so the area is watched until it has taken them."""
        before = self.area_html()
        self.driver.command("POST", f"/element/{element}/value", {"text": text})
        last_words = re.split(SPECIAL_KEYS, text)[-1]
        if last_words:
            wait_until(lambda: self.driver.execute(
                "return document.getElementById('probe-notes').textContent.includes(arguments[0])",
                last_words), f"the web view to take the keys {last_words!r}")
        else:
            wait_until(lambda: self.area_html() != before, "the web view to take the keys")
        self.wait_until_area_settles()

    def wait_until_area_settles(self):
        # Keys still in flight change the markup; three equal readings in a row mean none are left.
        readings = []

        def settled():
            readings.append(self.area_html())
            return len(readings) >= 3 and readings[-1] == readings[-2] == readings[-3]
        wait_until(settled, "the editing area to settle")

    def press(self, label):
        self.click(self.button(label))

    def area_html(self):
        return self.driver.execute("return document.getElementById('probe-notes').innerHTML")

    def area_has_focus(self):
        return self.driver.execute(
            "return document.activeElement === document.getElementById('probe-notes')")

    def count(self, selector):
        return self.driver.execute(
            "return document.querySelectorAll(arguments[0]).length", f"#probe-notes {selector}")

    def assert_only_kept_markup(self, allow_list):
        pattern = allow_list["cellAttributeValuePattern"]
        for tag, attributes in self.driver.execute(MARKUP_OF_AREA):
            self.assertIn(tag, allow_list["tags"], self.area_html())
            for name, value in attributes:
                self.assertIn(tag, allow_list["cellTags"], (tag, name, self.area_html()))
                self.assertIn(name, allow_list["cellAttributes"], (tag, name, self.area_html()))
                self.assertRegex(value, pattern)

    def test_toolbar_typing_and_paste_give_only_kept_markup(self):
        allow_list = read_json("sanitizerAllowList.json")
        area = self.element("#probe-notes")
        self.click(area)
        self.type(area, "Bold words and underlined")
        # Typing is reported as it goes and never resets the area: the text arrives in order.
        self.assertEqual(self.driver.execute(
            "return document.getElementById('probe-notes').textContent"),
            "Bold words and underlined")

        for word, label in [("Bold", "B"), ("words", "I"), ("underlined", "U")]:
            self.assertTrue(self.driver.execute(SELECT_WORD, word))
            self.press(label)
            # The button took neither the focus nor the selection.
            self.assertTrue(self.area_has_focus(), label)
            self.assertEqual(self.driver.execute("return getSelection().toString()"), word)
        formatted = self.area_html()
        print("\nWebKit formatting:", formatted, file=sys.stderr)
        self.assertRegex(formatted, r"<(b|strong)>Bold</\1>")
        self.assertRegex(formatted, r"<(i|em)>words</\1>")
        self.assertRegex(formatted, r"<u>underlined</u>")

        self.type(area, END_KEY + ENTER_KEY + "first item")
        self.press("Bullets")
        self.type(area, ENTER_KEY + "second item" + ENTER_KEY + ENTER_KEY + "step one")
        self.press("Numbers")
        print("WebKit lists:", self.area_html(), file=sys.stderr)
        self.assertEqual(self.count("ul > li"), 2)
        self.assertEqual(self.count("ol > li"), 1)

        self.type(area, ENTER_KEY + ENTER_KEY)
        self.press("Insert Table")
        self.assertEqual(self.count("tr"), 4)
        self.assertEqual([self.count("th"), self.count("td")], [3, 9])
        self.click(self.element("#probe-notes td"))
        self.type(area, "Reads aloud")
        # Text typed into a cell is reported at once, with the cells' texts.
        self.assertIn("Criteria\tNotes\tRating\nReads aloud\t\t",
                      self.driver.execute("return window.richTextProbe.reports.at(-1)[1]"))
        self.press("Row Below")
        self.press("Column Right")
        self.assertEqual([self.count("tr"), self.count("tr:first-child > *")], [5, 4])
        # The new row (below the caret's) and the new column (right of the caret's) go again.
        self.click(self.element("#probe-notes tr:nth-child(3) > :first-child"))
        self.press("Remove Row")
        self.click(self.element("#probe-notes tr:nth-child(2) > :nth-child(2)"))
        self.press("Remove Column")
        self.assertEqual([self.count("tr"), self.count("tr:first-child > *")], [4, 3])
        self.assertEqual(self.driver.execute(
            "return Array.from(document.querySelectorAll('#probe-notes tr:nth-child(-n+2)'),"
            " (row) => Array.from(row.cells, (cell) => cell.textContent))"),
            [["Criteria", "Notes", "Rating"], ["Reads aloud", "", ""]])
        print("WebKit table:", self.area_html(), file=sys.stderr)

        # A converted paste after the table.
        self.assertTrue(self.driver.execute(
            "const p = document.querySelector('#probe-notes table + p');"
            "getSelection().collapse(p, 0); return true;"))
        self.driver.execute(PASTE_TEXT, "Accommodations:\n\u2022 Extended time\n\u25e6 On tests")
        self.assertEqual(self.count("ul > li > ul > li"), 1)

        self.assert_only_kept_markup(allow_list)
        # The screen was given exactly what the area holds, with the cells' texts in the text.
        html, text = self.driver.execute("return window.richTextProbe.reports.at(-1)")
        self.assertEqual(html, self.area_html())
        self.assertIn("Criteria\tNotes\tRating\nReads aloud\t\t", text)
        print("WebKit final:", html, file=sys.stderr)

        settle(self.driver)
        self.display.screenshot(os.path.join(OPTIONS.work, "screenshots", "rich-text-editor.png"))

    def test_reduction_agrees_with_the_sanitiser_in_the_web_view(self):
        cases = read_json("sanitizerAgreement.json")["cases"]
        self.assertEqual(self.driver.execute(AGREEMENT_IN_PAGE, cases), [])


if __name__ == "__main__":
    run_window_tests(sys.modules[__name__],
                     ["program", "backend", "assets", "web-ui-source", "contract", "work"])
