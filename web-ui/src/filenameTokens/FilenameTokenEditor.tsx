import { FormField } from "../forms/FormField";
import { TextInput } from "../forms/TextInput";

export interface FilenameTokenEditorProps {
  id: string;
  value: string;
  onChange: (value: string) => void;
  label?: string;
}

// Interim form: the file-name template as a plain text box.
export function FilenameTokenEditor({
  id,
  value,
  onChange,
  label = "Filename format",
}: FilenameTokenEditorProps) {
  return (
    <FormField label={label} htmlFor={id}>
      <TextInput
        id={id}
        className="font-mono"
        placeholder="<Student Name> - <Packet Type> - <School Year>"
        value={value}
        onChange={(event) => {
          onChange(event.target.value);
        }}
      />
    </FormField>
  );
}
