import { FormField } from "../../forms/FormField";
import { TextInput } from "../../forms/TextInput";
import type { SettingsBodyProps } from "./settingsBodyProps";

export function SchoolYearBody({ settings, onChange }: SettingsBodyProps) {
  return (
    <FormField label="School year" htmlFor="settings-school-year">
      <TextInput
        id="settings-school-year"
        placeholder="2026-2027"
        value={settings.default_school_year}
        onChange={(event) => {
          onChange({ ...settings, default_school_year: event.target.value });
        }}
      />
    </FormField>
  );
}
