import { Button } from "../../components/Button";
import { SectionCard } from "../../forms/SectionCard";
import { TextInput } from "../../forms/TextInput";

export function ChecklistEditor({
  items,
  onChange,
}: {
  items: string[];
  onChange: (items: string[]) => void;
}) {
  return (
    <SectionCard
      title="Things Staff Should Tell the Case Manager"
      description="These bullets appear in the checklist box on the observation section."
    >
      <ul className="grid gap-2">
        {items.map((item, index) => (
          // Items have no identity of their own; the index is what the list saves.
          <li key={index} className="flex items-center gap-2">
            <TextInput
              aria-label={`Checklist item ${index + 1}`}
              value={item}
              onChange={(event) => {
                onChange(items.map((entry, at) => (at === index ? event.target.value : entry)));
              }}
            />
            <Button
              variant="text"
              aria-label={`Remove checklist item ${index + 1}`}
              onClick={() => {
                onChange(items.filter((_entry, at) => at !== index));
              }}
            >
              Remove
            </Button>
          </li>
        ))}
      </ul>
      <Button
        variant="outline"
        className="mt-3"
        onClick={() => {
          onChange([...items, ""]);
        }}
      >
        Add Bullet
      </Button>
    </SectionCard>
  );
}
