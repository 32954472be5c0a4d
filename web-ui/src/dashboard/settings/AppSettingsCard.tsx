import type { ReactNode } from "react";
import type { AppSettings, PacketTemplateLibraryItem, ThemeOption } from "../../api";
import { Button } from "../../components/Button";
import { SectionCard } from "../../forms/SectionCard";

export interface AppSettingsCardProps {
  // The dashboard's working copy and its setter.
  settings: AppSettings;
  onSettingsChange: (settings: AppSettings) => void;
  templateLibrary: PacketTemplateLibraryItem[];
  palettes: ThemeOption[];
  // The dashboard's error line.
  onError: (text: string) => void;
  // Opens the dashboard's project import and export dialog.
  onOpenImportExport: () => void;
  // The library's buttons, placed after the settings' own.
  libraryButtons: ReactNode;
}

export function AppSettingsCard({ onOpenImportExport, libraryButtons }: AppSettingsCardProps) {
  return (
    <SectionCard
      title="Application settings"
      description="Manage local defaults used across packet projects."
    >
      <div className="grid grid-cols-1 gap-2 sm:grid-cols-2">
        <Button variant="outline" onClick={onOpenImportExport}>
          Import / Export Projects
        </Button>
        {libraryButtons}
      </div>
    </SectionCard>
  );
}
