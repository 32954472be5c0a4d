import type { AtAGlanceSectionDraft } from "../../api";
import { Button } from "../../components/Button";
import { useFocusAfterRender } from "../../components/useFocusAfterRender";
import { PlainTextArea } from "../../forms/PlainTextArea";
import { SectionCard } from "../../forms/SectionCard";

export interface AtAGlanceSectionCardProps {
  section: AtAGlanceSectionDraft;
  isFirst: boolean;
  isLast: boolean;
  onChange: (section: AtAGlanceSectionDraft) => void;
  onMove: (offset: -1 | 1) => void;
}

export function AtAGlanceSectionCard({
  section,
  isFirst,
  isLast,
  onChange,
  onMove,
}: AtAGlanceSectionCardProps) {
  const fieldId = `at-a-glance-${section.id}`;
  const upButtonId = `${fieldId}-up`;
  const downButtonId = `${fieldId}-down`;
  // At an end the pressed button goes disabled: the focus stays with the section.
  const focusAfterRender = useFocusAfterRender();
  return (
    <SectionCard
      title={section.title}
      // Every section has these controls, so each one's name says whose it is.
      actions={
        <>
          <label className="inline-flex items-center gap-2 pr-1 text-sm font-semibold text-[var(--theme-text)]">
            <input
              type="checkbox"
              className="size-4 accent-[var(--theme-primary)]"
              aria-label={`Include ${section.title}`}
              checked={section.enabled}
              onChange={(event) => {
                onChange({ ...section, enabled: event.target.checked });
              }}
            />
            Include
          </label>
          <Button
            variant="outline"
            aria-label={`Move ${section.title} up`}
            id={upButtonId}
            disabled={isFirst}
            onClick={() => {
              focusAfterRender(upButtonId, downButtonId);
              onMove(-1);
            }}
          >
            Up
          </Button>
          <Button
            variant="outline"
            aria-label={`Move ${section.title} down`}
            id={downButtonId}
            disabled={isLast}
            onClick={() => {
              focusAfterRender(downButtonId, upButtonId);
              onMove(1);
            }}
          >
            Down
          </Button>
          <Button
            variant="text"
            aria-label={`Reset Section ${section.title}`}
            onClick={() => {
              onChange({ ...section, content: "" });
            }}
          >
            Reset Section
          </Button>
        </>
      }
    >
      <PlainTextArea
        id={fieldId}
        aria-label={section.title}
        placeholder={`Add concise ${section.title.toLowerCase()}...`}
        disabled={!section.enabled}
        value={section.content}
        onChange={(event) => {
          onChange({ ...section, content: event.target.value });
        }}
      />
    </SectionCard>
  );
}
