import type { ServiceAreaDraft } from "../../api";
import { Button } from "../../components/Button";
import { focusIdsAfterRemoval, useFocusAfterRender } from "../../components/useFocusAfterRender";
import { TextInput } from "../../forms/TextInput";
import { removedAt, replacedAt, withPositions } from "../../lists/listEdits";
import type { SettingsBodyProps } from "./settingsBodyProps";

// The backend's bound on a service area's minutes per week (the minutes of a whole week).
const MAX_MINUTES_PER_WEEK = 10_080;
const NEW_PRESET_SETTING = "Special Education";
const ADD_PRESET_ID = "settings-add-service-preset";
const deleteButtonId = (index: number) => `settings-service-preset-${index}-delete`;

/** The minutes a field's text stands for: none for an empty text or one that is no number. */
export function minutesFromText(text: string): number | null {
  if (text.trim() === "") return null;
  const minutes = Number(text);
  return Number.isFinite(minutes) ? minutes : null;
}

export function ServicePresetsBody({ settings, onChange }: SettingsBodyProps) {
  const presets = settings.service_area_presets;
  const setPresets = (servicePresets: ServiceAreaDraft[]) => {
    onChange({ ...settings, service_area_presets: servicePresets });
  };
  const update = (index: number, preset: ServiceAreaDraft, changes: Partial<ServiceAreaDraft>) => {
    setPresets(replacedAt(presets, index, { ...preset, ...changes }));
  };
  const focusAfterRender = useFocusAfterRender();

  return (
    <>
      <ul role="list" className="flex flex-col gap-2">
        {presets.map((preset, index) => {
          // Every preset has these fields: their names say which preset, by its number.
          const number = index + 1;
          return (
            // Presets have no stable id of their own (new ones are null).
            <li
              key={index}
              className="grid grid-cols-1 items-center gap-2 rounded-xl border border-[var(--theme-border)] p-3 sm:grid-cols-2"
            >
              <TextInput
                aria-label={`Service area of preset ${number}`}
                placeholder="Service area"
                value={preset.name}
                onChange={(event) => {
                  update(index, preset, { name: event.target.value });
                }}
              />
              <TextInput
                aria-label={`Setting of preset ${number}`}
                placeholder="Setting"
                value={preset.setting}
                onChange={(event) => {
                  update(index, preset, { setting: event.target.value });
                }}
              />
              <TextInput
                type="number"
                min={0}
                max={MAX_MINUTES_PER_WEEK}
                step={1}
                aria-label={`Minutes per week of preset ${number}`}
                placeholder="Minutes per week"
                value={preset.minutes_per_week ?? ""}
                onChange={(event) => {
                  update(index, preset, { minutes_per_week: minutesFromText(event.target.value) });
                }}
              />
              <Button
                id={deleteButtonId(index)}
                aria-label={`Delete Service Preset ${number}`}
                variant="danger"
                className="sm:justify-self-end"
                onClick={() => {
                  // The rows go by place: the row taking this one's place takes its ids.
                  const remainingIds = presets.slice(1).map((_row, at) => deleteButtonId(at));
                  focusAfterRender(...focusIdsAfterRemoval(remainingIds, index, ADD_PRESET_ID));
                  setPresets(withPositions(removedAt(presets, index)));
                }}
              >
                Delete Service Preset
              </Button>
            </li>
          );
        })}
      </ul>
      <div>
        <Button
          id={ADD_PRESET_ID}
          variant="outline"
          onClick={() => {
            setPresets([
              ...presets,
              {
                id: null,
                name: "",
                setting: NEW_PRESET_SETTING,
                minutes_per_week: null,
                notes: "",
                position: presets.length,
              },
            ]);
          }}
        >
          Add Service Area Preset
        </Button>
      </div>
    </>
  );
}
