import type { CaseManagerProfile } from "../../api";
import { FormField } from "../../forms/FormField";
import { TextInput } from "../../forms/TextInput";
import type { SettingsBodyProps } from "./settingsBodyProps";

const PROFILE_FIELDS: readonly { key: keyof CaseManagerProfile; label: string }[] = [
  { key: "first_name", label: "First name" },
  { key: "last_name", label: "Last name" },
  { key: "phone", label: "Phone" },
  { key: "email", label: "Email" },
  { key: "school", label: "School" },
  { key: "notes", label: "Notes" },
];

export function CaseManagerProfileBody({ settings, onChange }: SettingsBodyProps) {
  const profile = settings.case_manager_profile;
  return (
    <div className="grid gap-4 sm:grid-cols-2">
      {PROFILE_FIELDS.map((field) => (
        <FormField
          key={field.key}
          label={field.label}
          htmlFor={`settings-case-manager-${field.key}`}
        >
          <TextInput
            id={`settings-case-manager-${field.key}`}
            value={profile[field.key]}
            onChange={(event) => {
              onChange({
                ...settings,
                case_manager_profile: { ...profile, [field.key]: event.target.value },
              });
            }}
          />
        </FormField>
      ))}
    </div>
  );
}
