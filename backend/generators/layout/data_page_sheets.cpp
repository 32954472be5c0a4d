/*
 * Builds the before-print step that fits long data-collection pages to printed sheets, as a
 * JavaScript expression held in a raw string literal with static storage, so the returned view
 * stays valid. The script sizes a hidden probe from the root's line width and sheet height to
 * learn a sheet's pixel box. It then marks every page taller than that box and measures each
 * marked page's table. For pages whose head may fall past the first sheet, it finds the head by
 * wrapping the page in sheet-sized columns and unwrapping it again. Finally it gives each table
 * the rows that fill its last sheet.
 */
#include "generators/layout/data_page_sheets.h"

namespace vellora::generators {

// The script returns the count of pages marked, which includes pages that measure rejects: those
// with no table head, no sibling after the table, a last child other than notes-lines, or fewer
// than two rows. Such pages keep the class but gain no rows. fillLastSheet first tries to shrink
// rows into the room left on the current sheet. With lastEnd 1000, tail 200 and at 300, room is
// 500. For 10 rows with smallest 30 and pitch 60, room lies between 300 and 600, so
// --blank-row-height becomes floor(500/10) = 50px. Otherwise rows are stepped sheet by sheet, and
// with at 640 it clones floor((1000-200-640)/60) = 2 copies of the last row.
std::string_view data_page_sheets_script() {
  // Run after the hyphens are placed and the tall blocks released, so the lines measured are the
  // printed ones. Multi-column layout breaks a page into sheet-sized columns as printing breaks
  // it into sheets, but repeats no table head: the rows are counted from where the head starts.
  return R"js(
(() => {
  const root = document.documentElement;
  const style = getComputedStyle(root);
  const lineWidth = style.getPropertyValue("--printed-line-width").trim();
  const sheetHeight = style.getPropertyValue("--printed-sheet-height").trim();
  if (!lineWidth || !sheetHeight) return 0;
  // A packet without a data page needs no measuring.
  const pages = document.querySelectorAll(".page:has(> .data-collection-table)");
  if (pages.length === 0) return 0;
  const probe = document.createElement("div");
  probe.style.cssText =
    "position:absolute;visibility:hidden;width:" + lineWidth + ";height:" + sheetHeight;
  document.body.appendChild(probe);
  const sheet = probe.getBoundingClientRect();
  probe.remove();
  const px = (value) => parseFloat(value) || 0;
  // Layout rounds each box to a fraction of a pixel, differently in print.
  const slack = 2;

  // Each long page is measured in three passes over all of them (its own boxes, then its boxes
  // in sheet-sized columns, then the rows it needs), so the layout is computed a few times in all
  // rather than a few times a page. A page whose table head and first two rows end above its
  // first sheet's foot breaks nowhere before them, so its own boxes place the head as the columns
  // would: only the other pages are laid out in columns.
  const measure = (page) => {
    const table = page.querySelector(":scope > .data-collection-table > table");
    const heading = table && table.parentElement.nextElementSibling;
    const box = page.lastElementChild;
    const rows = table && table.tBodies.length ? table.tBodies[0].rows : [];
    if (!table || !table.tHead || !heading || !box.classList.contains("notes-lines")) return null;
    if (rows.length < 2) return null;
    const pageStyle = getComputedStyle(page);
    const clone = pageStyle.boxDecorationBreak === "clone";
    const top = px(pageStyle.borderTopWidth) + px(pageStyle.paddingTop);
    const bottom = px(pageStyle.paddingBottom) + px(pageStyle.borderBottomWidth);
    const tableBox = table.parentElement;
    // Measured from the top of the page's margin, as the columns measure from theirs.
    const pageTop = page.getBoundingClientRect().top - px(pageStyle.marginTop);
    const headBox = table.tHead.getBoundingClientRect();
    const end = sheet.height - (clone ? bottom : 0) - slack;
    return {
      page,
      table,
      rows,
      tableBox,
      // Where each sheet's content starts and ends; the last sheet ends at the page's usual foot.
      start: (index) => (index === 0 || clone ? top : 0),
      end,
      lastEnd: Math.min(sheet.height, px(pageStyle.minHeight)) - bottom - slack,
      head: headBox.height,
      // Where the head ends on the first sheet, when nothing before it breaks.
      firstSheetAt:
        rows[1].getBoundingClientRect().bottom - pageTop <= end
          ? headBox.bottom - pageTop
          : null,
      pitch: rows[1].getBoundingClientRect().top - rows[0].getBoundingClientRect().top,
      tail:
        box.getBoundingClientRect().bottom -
        heading.getBoundingClientRect().top +
        px(getComputedStyle(heading).marginTop),
      smallest: px(getComputedStyle(tableBox).getPropertyValue("--smallest-blank-row")),
    };
  };

  const wrapInColumns = (found) => {
    const columns = document.createElement("div");
    columns.style.cssText =
      "column-width:" + sheet.width + "px;column-gap:0;column-fill:auto;width:" + sheet.width +
      "px;height:" + sheet.height + "px";
    found.page.before(columns);
    columns.append(found.page);
    found.columns = columns;
  };

  const placeHead = (found) => {
    const frame = found.columns.getBoundingClientRect();
    const headBox = found.table.tHead.getBoundingClientRect();
    found.index = Math.floor((headBox.left - frame.left) / sheet.width);
    found.at = headBox.top - frame.top + found.head;
  };

  const fillLastSheet = (found) => {
    const { rows, pitch, head, tail, end, lastEnd, start, tableBox, smallest } = found;
    let { index, at } = found;
    // A table that ends its page on the sheet it starts on, when its rows are shortened to fill
    // what is left above the notes heading and box.
    const room = lastEnd - tail - at;
    if (smallest > 0 && room >= rows.length * smallest && room < rows.length * pitch) {
      tableBox.style.setProperty("--blank-row-height", Math.floor(room / rows.length) + "px");
      return;
    }
    for (let row = 0; row < rows.length; ++row) {
      if (at + pitch > end) {
        ++index;
        at = start(index) + head;
      }
      at += pitch;
    }
    // The notes heading and box close the sheet the rows end on, or, where they do not fit
    // there, a sheet of their own that more rows fill first.
    const extra =
      at + tail <= lastEnd
        ? Math.floor((lastEnd - tail - at) / pitch)
        : Math.floor((end - at) / pitch) +
          Math.floor((lastEnd - tail - start(index + 1) - head) / pitch);
    if (!(pitch > 0) || !Number.isFinite(extra)) return;
    const body = found.table.tBodies[0];
    for (let row = 0; row < extra; ++row) body.append(rows[rows.length - 1].cloneNode(true));
  };

  // A page whose table at its smallest rows still makes it taller than a sheet.
  const long = [...pages].filter((page) => page.getBoundingClientRect().height > sheet.height);
  for (const page of long) page.classList.add("multi-sheet-page");
  const measured = long.map(measure).filter((found) => found !== null);
  for (const found of measured) {
    if (found.firstSheetAt === null) continue;
    found.index = 0;
    found.at = found.firstSheetAt;
  }
  const breaking = measured.filter((found) => found.firstSheetAt === null);
  breaking.forEach(wrapInColumns);
  breaking.forEach(placeHead);
  for (const found of breaking) found.columns.replaceWith(found.page);
  measured.forEach(fillLastSheet);
  return long.length;
})())js";
}

}  // namespace vellora::generators
