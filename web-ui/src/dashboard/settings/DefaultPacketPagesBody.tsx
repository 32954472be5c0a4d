import type { PacketPageDraft } from "../../api";
import { Button } from "../../components/Button";
import { useFocusAfterRender } from "../../components/useFocusAfterRender";
import { FormField } from "../../forms/FormField";
import { SettingsSelect } from "./SettingsSelect";
import { replacedAt, swapped, withPositions } from "../../lists/listEdits";
import type { SettingsBodyProps } from "./settingsBodyProps";

export const FIRST_SHOWN_AUDIENCE = "case_manager";

const moveButtonId = (pageId: string, direction: "up" | "down") =>
  `settings-default-page-${pageId}-${direction}`;

export interface DefaultPacketPagesBodyProps extends SettingsBodyProps {
  shownAudience: string;
  onShownAudienceChange: (audience: string) => void;
}

export function DefaultPacketPagesBody({
  settings,
  onChange,
  shownAudience,
  onShownAudienceChange,
}: DefaultPacketPagesBodyProps) {
  const audiences = settings.packet_versions.map((version) => ({
    value: version.audience,
    label: version.name,
  }));
  // An audience deleted since it was shown gives way to the first one listed.
  const audience = audiences.some((entry) => entry.value === shownAudience)
    ? shownAudience
    : (audiences[0]?.value ?? shownAudience);
  const pages =
    settings.default_packet_pages_by_audience[audience] ?? settings.default_packet_pages;

  const focusAfterRender = useFocusAfterRender();

  // The shared list seeds an audience's own list on its first change and is never changed here.
  function setPages(rows: PacketPageDraft[]) {
    onChange({
      ...settings,
      default_packet_pages_by_audience: {
        ...settings.default_packet_pages_by_audience,
        [audience]: withPositions(rows),
      },
    });
  }

  return (
    <>
      <FormField label="Audience defaults" htmlFor="settings-page-audience">
        <SettingsSelect
          id="settings-page-audience"
          value={audience}
          options={audiences}
          onValueChange={onShownAudienceChange}
        />
      </FormField>
      <p className="text-sm text-[var(--theme-text-muted)]">
        These page choices seed new packet versions for this audience. Existing projects keep their
        current Packet Designer order until changed there.
      </p>
      <ol role="list" className="flex flex-col gap-2" aria-label="Default pages">
        {pages.map((page, index) => (
          <li
            key={page.id}
            className="flex items-center gap-3 rounded-xl border border-[var(--theme-border)] px-3 py-2"
          >
            <input
              type="checkbox"
              aria-label={`Include ${page.title}`}
              checked={page.enabled}
              onChange={(event) => {
                setPages(replacedAt(pages, index, { ...page, enabled: event.target.checked }));
              }}
              className="size-4 shrink-0 accent-[var(--theme-primary)]"
            />
            <span className="min-w-0 flex-1 text-sm font-medium">{page.title}</span>
            <Button
              id={moveButtonId(page.id, "up")}
              variant="text"
              aria-label={`Move ${page.title} up`}
              disabled={index === 0}
              onClick={() => {
                // At an end the pressed button goes disabled: the focus stays with the page.
                focusAfterRender(moveButtonId(page.id, "up"), moveButtonId(page.id, "down"));
                setPages(swapped(pages, index, index - 1));
              }}
            >
              Up
            </Button>
            <Button
              id={moveButtonId(page.id, "down")}
              variant="text"
              aria-label={`Move ${page.title} down`}
              disabled={index === pages.length - 1}
              onClick={() => {
                focusAfterRender(moveButtonId(page.id, "down"), moveButtonId(page.id, "up"));
                setPages(swapped(pages, index, index + 1));
              }}
            >
              Down
            </Button>
          </li>
        ))}
      </ol>
    </>
  );
}
