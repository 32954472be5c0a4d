import type { PointerEvent as ReactPointerEvent } from "react";
import type { PacketPageDraft } from "../../api";
import { Button } from "../../components/Button";
import { useFocusAfterRender } from "../../components/useFocusAfterRender";
import { CUSTOM_PAGE_TYPE, packetPageTitle } from "../../catalogue/packetPages";
import { BreakAfterSlashes } from "../../text/BreakAfterSlashes";

import { PAGE_INDEX_ATTRIBUTE } from "./usePageDrag";

const MOVE_BUTTON_CLASSES = "min-h-7 rounded-lg px-2.5 py-0.5 text-xs";

export interface PacketPageRowProps {
  page: PacketPageDraft;
  /** The page's index in its version's whole page list. */
  index: number;
  /** The row's number among the listed rows, from 1. */
  number: number;
  first: boolean;
  last: boolean;
  dragging: boolean;
  onToggle: (enabled: boolean) => void;
  onUp: () => void;
  onDown: () => void;
  onDragStart: (event: ReactPointerEvent) => void;
}

export function PacketPageRow({
  page,
  index,
  number,
  first,
  last,
  dragging,
  onToggle,
  onUp,
  onDown,
  onDragStart,
}: PacketPageRowProps) {
  const title = packetPageTitle(page);
  const checkboxId = `packet-page-${page.id}`;
  const upButtonId = `${checkboxId}-up`;
  const downButtonId = `${checkboxId}-down`;
  const focusAfterRender = useFocusAfterRender();

  return (
    <li
      {...{ [PAGE_INDEX_ATTRIBUTE]: index }}
      className={
        "@container rounded-xl border bg-[var(--theme-surface)] p-2.5 " +
        (dragging
          ? "border-[var(--theme-primary)] opacity-70 outline-2 outline-[var(--theme-primary)]"
          : "border-[var(--theme-border)]")
      }
    >
      {/* A narrow row puts Up and Down side by side below the title, which then keeps the
          row's whole width beside the handle; a wider one stacks them beside it. */}
      <div className="grid grid-cols-[auto_minmax(0,1fr)] items-center gap-3 @2xs:grid-cols-[auto_minmax(0,1fr)_auto]">
        {/* The handle works by pointer only; Up and Down are the keyboard's way, so the handle
            is no Tab stop. */}
        <button
          type="button"
          tabIndex={-1}
          aria-label={`Drag ${title}`}
          title="Hold and drag to reorder"
          onPointerDown={onDragStart}
          className={
            "row-span-2 flex cursor-grab touch-none flex-col items-center justify-center gap-0.5 self-stretch rounded-lg @2xs:row-span-1 " +
            "border border-dashed border-[var(--theme-border)] px-2 text-[0.7rem] font-semibold text-[var(--theme-text-muted)] " +
            "hover:bg-[var(--theme-surface-muted)] active:cursor-grabbing"
          }
        >
          <span aria-hidden="true" className="text-base leading-none">
            ⠿
          </span>
          Drag
        </button>
        <div className="min-w-0">
          <div className="flex items-start gap-2">
            <input
              id={checkboxId}
              type="checkbox"
              checked={page.enabled}
              onChange={(event) => {
                onToggle(event.target.checked);
              }}
              className="mt-0.5 size-4 shrink-0 accent-[var(--theme-primary)]"
            />
            <label
              htmlFor={checkboxId}
              className="min-w-0 text-sm font-semibold [overflow-wrap:anywhere] text-[var(--theme-text)]"
            >
              {number}. <BreakAfterSlashes text={title} />
            </label>
          </div>
          <p className="mt-1 text-xs text-[var(--theme-text-muted)]">
            {page.page_type === CUSTOM_PAGE_TYPE
              ? "Edit custom pages from Staff Notes and Custom Pages."
              : "Hold Drag and move over another row, or use Up/Down"}
          </p>
        </div>
        <div className="col-start-2 flex gap-1 @2xs:col-start-3 @2xs:row-start-1 @2xs:grid">
          <Button
            id={upButtonId}
            variant="outline"
            aria-label={`Move ${title} up`}
            className={MOVE_BUTTON_CLASSES}
            disabled={first}
            onClick={() => {
              // At an end the pressed button goes disabled: the focus stays in the row.
              focusAfterRender(upButtonId, downButtonId);
              onUp();
            }}
          >
            Up
          </Button>
          <Button
            id={downButtonId}
            variant="outline"
            aria-label={`Move ${title} down`}
            className={MOVE_BUTTON_CLASSES}
            disabled={last}
            onClick={() => {
              focusAfterRender(downButtonId, upButtonId);
              onDown();
            }}
          >
            Down
          </Button>
        </div>
      </div>
    </li>
  );
}
