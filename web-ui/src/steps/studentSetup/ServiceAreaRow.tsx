import { memo, useRef } from "react";
import { FIELD_MAX_LENGTHS, type ServiceAreaDraft } from "../../api";
import { Button } from "../../components/Button";
import { focusIdsAfterRemoval, type FocusAfterRender } from "../../components/useFocusAfterRender";
import { FormField } from "../../forms/FormField";
import { PlainTextArea } from "../../forms/PlainTextArea";
import { TextInput } from "../../forms/TextInput";
import { inputClassName } from "../../forms/inputClasses";
import { RowPanel } from "./RowPanel";
import { ServiceAreaNameList } from "./ServiceAreaNameList";
import {
  CUSTOM_SETTING,
  NAMED_SETTINGS,
  REGULAR_EDUCATION,
  SPECIAL_EDUCATION,
} from "./studentSetupOptions";

export interface ServiceAreaRowActions {
  onChange: (index: number, change: Partial<ServiceAreaDraft>) => void;
  onMove: (index: number, offset: number) => void;
  onRemove: (index: number) => void;
  onSettingChoice: (index: number, choice: string) => void;
  onToggleNames: (index: number) => void;
  onChooseName: (index: number, name: string) => void;
  onDeleteName: (name: string) => void;
  onAddName: (index: number) => void;
}

export interface ServiceAreaRowProps {
  row: ServiceAreaDraft;
  index: number;
  count: number;
  customSetting: boolean;
  namesOpen: boolean;
  names: readonly string[];
  specialEducationLabel: string;
  actions: ServiceAreaRowActions;
  /** The list owner's, which is drawn again by every change of the rows. */
  focusAfterRender: FocusAfterRender;
  /** The list's Add control, which takes the focus when Remove empties the list. */
  addControlId: string;
}

/** The id of a row's button, such as its "remove" one. */
function rowButtonId(index: number, button: "up" | "down" | "remove"): string {
  return `service-area-${index}-${button}`;
}

/** The button that opens a row's list of names, which the focus returns to after a choice. */
export function serviceAreaNameButtonId(index: number): string {
  return `service-area-${index}-name`;
}

/** The setting list shows "Other" for a row marked custom or holding a typed setting. */
export function settingChoiceOf(setting: string, customSetting: boolean): string {
  if (customSetting || (setting !== "" && !NAMED_SETTINGS.includes(setting))) return CUSTOM_SETTING;
  return setting;
}

export const ServiceAreaRow = memo(function ServiceAreaRow({
  row,
  index,
  count,
  customSetting,
  namesOpen,
  names,
  specialEducationLabel,
  actions,
  focusAfterRender,
  addControlId,
}: ServiceAreaRowProps) {
  const number = index + 1;
  const choice = settingChoiceOf(row.setting, customSetting);
  const id = `service-area-${index}`;
  const nameButton = useRef<HTMLButtonElement>(null);
  return (
    <RowPanel
      heading={`Service area ${number}`}
      actions={
        <>
          <Button
            id={rowButtonId(index, "up")}
            variant="outline"
            aria-label={`Move service area ${number} up`}
            disabled={index === 0}
            onClick={() => {
              // The rows go by place, so the moved row's buttons are those of its new place.
              focusAfterRender(rowButtonId(index - 1, "up"), rowButtonId(index - 1, "down"));
              actions.onMove(index, -1);
            }}
          >
            Up
          </Button>
          <Button
            id={rowButtonId(index, "down")}
            variant="outline"
            aria-label={`Move service area ${number} down`}
            disabled={index === count - 1}
            onClick={() => {
              focusAfterRender(rowButtonId(index + 1, "down"), rowButtonId(index + 1, "up"));
              actions.onMove(index, 1);
            }}
          >
            Down
          </Button>
          <Button
            id={rowButtonId(index, "remove")}
            variant="danger"
            aria-label={`Remove service area ${number}`}
            onClick={() => {
              const remainingIds = Array.from({ length: count - 1 }, (_row, at) =>
                rowButtonId(at, "remove"),
              );
              focusAfterRender(...focusIdsAfterRemoval(remainingIds, index, addControlId));
              actions.onRemove(index);
            }}
          >
            Remove
          </Button>
        </>
      }
    >
      <div className="grid gap-3 md:grid-cols-3">
        <FormField label="Service area" htmlFor={serviceAreaNameButtonId(index)} required>
          <div className="relative">
            <button
              ref={nameButton}
              id={serviceAreaNameButtonId(index)}
              type="button"
              aria-expanded={namesOpen}
              aria-label={
                row.name
                  ? `Service area: ${row.name}`
                  : `Select service area for service area ${number}`
              }
              className={inputClassName(
                `flex items-center justify-between gap-2 text-left ${row.name ? "" : "text-[var(--theme-text-muted)]"}`,
              )}
              onClick={() => {
                actions.onToggleNames(index);
              }}
            >
              <span className="truncate">{row.name || "Select service area"}</span>
              <span aria-hidden="true" className="text-xs text-[var(--theme-text-muted)]">
                {namesOpen ? "▲" : "▼"}
              </span>
            </button>
            {namesOpen && (
              <ServiceAreaNameList
                names={names}
                onChoose={(name) => {
                  actions.onChooseName(index, name);
                  // The chosen name's button goes with the list.
                  nameButton.current?.focus();
                }}
                onDelete={actions.onDeleteName}
                onAddNew={() => {
                  actions.onAddName(index);
                }}
              />
            )}
          </div>
        </FormField>
        <FormField label="Setting" htmlFor={`${id}-setting`}>
          <select
            id={`${id}-setting`}
            aria-label={`Setting for service area ${number}`}
            className={inputClassName(undefined)}
            value={choice}
            onChange={(event) => {
              actions.onSettingChoice(index, event.target.value);
            }}
          >
            <option value="">Select setting</option>
            <option value={REGULAR_EDUCATION}>{REGULAR_EDUCATION}</option>
            <option value={SPECIAL_EDUCATION}>{specialEducationLabel}</option>
            <option value={CUSTOM_SETTING}>Other</option>
          </select>
          {choice === CUSTOM_SETTING && (
            <TextInput
              aria-label={`Custom setting for service area ${number}`}
              className="mt-2"
              maxLength={FIELD_MAX_LENGTHS.ServiceAreaDraft.setting}
              value={row.setting}
              placeholder="Type custom setting"
              onChange={(event) => {
                actions.onChange(index, { setting: event.target.value });
              }}
            />
          )}
        </FormField>
        <FormField label="Minutes per week" htmlFor={`${id}-minutes`}>
          <TextInput
            id={`${id}-minutes`}
            aria-label={`Minutes per week for service area ${number}`}
            type="number"
            min={0}
            value={row.minutes_per_week ?? ""}
            onChange={(event) => {
              const text = event.target.value;
              actions.onChange(index, { minutes_per_week: text === "" ? null : Number(text) });
            }}
          />
        </FormField>
        <div className="md:col-span-3">
          <FormField label="Notes" htmlFor={`${id}-notes`}>
            <PlainTextArea
              id={`${id}-notes`}
              aria-label={`Notes for service area ${number}`}
              value={row.notes}
              placeholder="Optional instructional or scheduling notes"
              onChange={(event) => {
                actions.onChange(index, { notes: event.target.value });
              }}
            />
          </FormField>
        </div>
      </div>
    </RowPanel>
  );
});
