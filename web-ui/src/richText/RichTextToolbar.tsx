import type { MouseEvent } from "react";
import { Button } from "../components/Button";
import type { FormattingCommand } from "./editingCommands";
import type { TableCommand } from "./tableCommands";

export type ToolbarAction =
  | { kind: "format"; command: FormattingCommand }
  | { kind: "insertTable" }
  | { kind: "table"; command: TableCommand };

interface ToolbarButton {
  label: string;
  /** The button's whole name, where its label is one letter drawn in the style it sets. */
  title?: string;
  action: ToolbarAction;
  className?: string;
}

const BUTTONS: ToolbarButton[] = [
  {
    label: "B",
    title: "Bold",
    action: { kind: "format", command: "bold" },
    className: "font-bold",
  },
  {
    label: "I",
    title: "Italic",
    action: { kind: "format", command: "italic" },
    className: "italic",
  },
  {
    label: "U",
    title: "Underline",
    action: { kind: "format", command: "underline" },
    className: "underline",
  },
  { label: "Bullets", action: { kind: "format", command: "insertUnorderedList" } },
  { label: "Numbers", action: { kind: "format", command: "insertOrderedList" } },
  { label: "Insert Table", action: { kind: "insertTable" } },
  { label: "Row Above", action: { kind: "table", command: "rowAbove" } },
  { label: "Row Below", action: { kind: "table", command: "rowBelow" } },
  { label: "Remove Row", action: { kind: "table", command: "removeRow" } },
  { label: "Column Left", action: { kind: "table", command: "columnLeft" } },
  { label: "Column Right", action: { kind: "table", command: "columnRight" } },
  { label: "Remove Column", action: { kind: "table", command: "removeColumn" } },
  { label: "Delete Table", action: { kind: "table", command: "deleteTable" } },
];

// Pressing a button leaves the focus and the selection in the editing area.
function keepSelection(event: MouseEvent) {
  event.preventDefault();
}

interface RichTextToolbarProps {
  editorId: string;
  onAction: (action: ToolbarAction) => void;
}

export function RichTextToolbar({ editorId, onAction }: RichTextToolbarProps) {
  return (
    <div
      role="toolbar"
      aria-label="Formatting"
      aria-controls={editorId}
      className="flex flex-wrap gap-1.5 border-b border-[var(--theme-border)] bg-[var(--theme-surface-muted)] p-2"
    >
      {BUTTONS.map(({ label, title, action, className }) => (
        <Button
          key={label}
          variant={
            action.kind === "table" && action.command === "deleteTable" ? "danger" : "outline"
          }
          title={title}
          aria-label={title}
          className={className}
          onMouseDown={keepSelection}
          onClick={() => {
            onAction(action);
          }}
        >
          {label}
        </Button>
      ))}
    </div>
  );
}
