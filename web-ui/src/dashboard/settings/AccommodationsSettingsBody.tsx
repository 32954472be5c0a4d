import type { SignatureLineLayout } from "../../api";
import { FormField } from "../../forms/FormField";
import { inputClassName } from "../../forms/inputClasses";
import { TextInput } from "../../forms/TextInput";
import { SettingsCheckbox } from "./SettingsCheckbox";
import { SettingsSelect } from "./SettingsSelect";
import type { SettingsBodyProps } from "./settingsBodyProps";

const SIGNATURE_LINE_LAYOUT_OPTIONS: readonly { value: SignatureLineLayout; label: string }[] = [
  { value: "teacher_coach_date", label: "Staff Member + Date" },
  { value: "staff_position_date", label: "Staff Member + Position + Date" },
];

const SECTION_CLASSES = "flex flex-col gap-3 rounded-xl border border-[var(--theme-border)] p-4";
// The notes are plain text; a paste goes in as it is.
const NOTE_AREA_CLASSES = inputClassName("min-h-28 resize-y");

export function AccommodationsSettingsBody({ settings, onChange }: SettingsBodyProps) {
  return (
    <>
      <section className={SECTION_CLASSES} aria-labelledby="settings-teacher-note">
        <h3 id="settings-teacher-note" className="font-semibold">
          Teacher responsibilities
        </h3>
        <SettingsCheckbox
          label="Include teacher responsibility note"
          hint="When enabled, this note appears on accommodations pages before the accommodation sections."
          checked={settings.accommodations_teacher_note_enabled}
          onChange={(checked) => {
            onChange({ ...settings, accommodations_teacher_note_enabled: checked });
          }}
        />
        <FormField label="Note title" htmlFor="settings-teacher-note-title">
          <TextInput
            id="settings-teacher-note-title"
            value={settings.accommodations_teacher_note_title}
            onChange={(event) => {
              onChange({ ...settings, accommodations_teacher_note_title: event.target.value });
            }}
          />
        </FormField>
        <FormField label="Note to teachers" htmlFor="settings-teacher-note-text">
          <textarea
            id="settings-teacher-note-text"
            className={NOTE_AREA_CLASSES}
            value={settings.accommodations_teacher_note}
            onChange={(event) => {
              onChange({ ...settings, accommodations_teacher_note: event.target.value });
            }}
          />
        </FormField>
      </section>
      <section className={SECTION_CLASSES} aria-labelledby="settings-signature-page">
        <h3 id="settings-signature-page" className="font-semibold">
          Signature page setup
        </h3>
        <SettingsCheckbox
          label="Include accommodations signature page"
          hint="Adds a signature sheet after accommodations when accommodations are present."
          checked={settings.accommodations_signature_page_enabled}
          onChange={(checked) => {
            onChange({ ...settings, accommodations_signature_page_enabled: checked });
          }}
        />
        <FormField label="Signature page title" htmlFor="settings-signature-title">
          <TextInput
            id="settings-signature-title"
            value={settings.accommodations_signature_page_title}
            onChange={(event) => {
              onChange({ ...settings, accommodations_signature_page_title: event.target.value });
            }}
          />
        </FormField>
        <FormField label="Signature page note" htmlFor="settings-signature-note">
          <textarea
            id="settings-signature-note"
            className={NOTE_AREA_CLASSES}
            value={settings.accommodations_signature_page_note}
            onChange={(event) => {
              onChange({ ...settings, accommodations_signature_page_note: event.target.value });
            }}
          />
        </FormField>
        <FormField label="Signature line layout" htmlFor="settings-signature-layout">
          <SettingsSelect
            id="settings-signature-layout"
            value={settings.accommodations_signature_line_layout}
            options={SIGNATURE_LINE_LAYOUT_OPTIONS}
            onValueChange={(value) => {
              onChange({
                ...settings,
                accommodations_signature_line_layout: value as SignatureLineLayout,
              });
            }}
          />
        </FormField>
      </section>
    </>
  );
}
