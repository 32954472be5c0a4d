import { TerminologyChoices } from "../../terminology/TerminologyChoices";
import { terminologyKey } from "../../terminology/terminologyOptions";
import type { SettingsBodyProps } from "./settingsBodyProps";

export function TerminologyBody({ settings, onChange }: SettingsBodyProps) {
  return (
    <TerminologyChoices
      name="settings-terminology"
      legend="Which abbreviation does the district use?"
      chosen={terminologyKey(settings.terminology_preference)}
      onChoose={(key) => {
        onChange({ ...settings, terminology_preference: key });
      }}
    />
  );
}
