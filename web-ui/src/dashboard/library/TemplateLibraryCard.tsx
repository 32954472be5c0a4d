import { SectionCard } from "../../forms/SectionCard";
import type { TemplateLibraryController } from "./useTemplateLibrary";

export function TemplateLibraryCard(_props: { controller: TemplateLibraryController }) {
  return (
    <SectionCard
      title="Template Library"
      description="Create and manage reusable packet templates without student data."
    />
  );
}
