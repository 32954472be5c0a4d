import { useState, type ReactNode } from "react";
import type { AppSettings, PacketTemplateLibraryItem, ThemeOption } from "../../api";
import { Button } from "../../components/Button";
import { SectionCard } from "../../forms/SectionCard";
import { AccommodationsSettingsBody } from "./AccommodationsSettingsBody";
import { CaseManagerProfileBody } from "./CaseManagerProfileBody";
import { DataSheetTemplatesBody } from "./DataSheetTemplatesBody";
import { DefaultPacketPagesBody, FIRST_SHOWN_AUDIENCE } from "./DefaultPacketPagesBody";
import { ExportDefaultsBody } from "./ExportDefaultsBody";
import { ObservationChecklistBody } from "./ObservationChecklistBody";
import { PacketAudiencesBody } from "./PacketAudiencesBody";
import { SchoolYearBody } from "./SchoolYearBody";
import { ServicePresetsBody } from "./ServicePresetsBody";
import { SettingsDialogFrame } from "./SettingsDialogFrame";
import { TerminologyBody } from "./TerminologyBody";
import { SETTINGS_DIALOGS, type SettingsDialogKey } from "./settingsDialogs";
import { hasLoadedSettings, saveWorkingCopy } from "./settingsSave";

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

type OwnDialogKey = Exclude<SettingsDialogKey, "import_export">;

export function AppSettingsCard({
  settings,
  onSettingsChange,
  templateLibrary,
  palettes,
  onError,
  onOpenImportExport,
  libraryButtons,
}: AppSettingsCardProps) {
  const [openDialog, setOpenDialog] = useState<OwnDialogKey | null>(null);
  const [shownAudience, setShownAudience] = useState(FIRST_SHOWN_AUDIENCE);
  const [shownTemplateIndex, setShownTemplateIndex] = useState(0);
  const loaded = hasLoadedSettings(settings);

  const bodyProps = { settings, onChange: onSettingsChange };
  function body(key: OwnDialogKey): ReactNode {
    switch (key) {
      case "terminology":
        return <TerminologyBody {...bodyProps} />;
      case "school_year":
        return <SchoolYearBody {...bodyProps} />;
      case "export":
        return (
          <ExportDefaultsBody
            {...bodyProps}
            templateLibrary={templateLibrary}
            palettes={palettes}
            onError={onError}
          />
        );
      case "packet_versions":
        return <PacketAudiencesBody {...bodyProps} />;
      case "packet_pages":
        return (
          <DefaultPacketPagesBody
            {...bodyProps}
            shownAudience={shownAudience}
            onShownAudienceChange={setShownAudience}
          />
        );
      case "accommodations":
        return <AccommodationsSettingsBody {...bodyProps} />;
      case "observation_checklist":
        return <ObservationChecklistBody {...bodyProps} />;
      case "data_sheet_templates":
        return (
          <DataSheetTemplatesBody
            {...bodyProps}
            shownIndex={shownTemplateIndex}
            onShownIndexChange={setShownTemplateIndex}
          />
        );
      case "service_presets":
        return <ServicePresetsBody {...bodyProps} />;
      case "case_manager":
        return <CaseManagerProfileBody {...bodyProps} />;
    }
  }

  const open = SETTINGS_DIALOGS.find((dialog) => dialog.key === openDialog);
  return (
    <SectionCard
      title="Application settings"
      description="Manage local defaults used across packet projects."
    >
      {!loaded && (
        <p className="mb-3 text-sm text-[var(--theme-text-muted)]">
          The settings dialogs open once the saved settings have loaded.
        </p>
      )}
      <div className="grid grid-cols-1 gap-2 sm:grid-cols-2">
        {SETTINGS_DIALOGS.map((dialog) =>
          dialog.key === "import_export" ? (
            <Button key={dialog.key} variant="outline" onClick={onOpenImportExport}>
              {dialog.button}
            </Button>
          ) : (
            <Button
              key={dialog.key}
              variant="outline"
              disabled={!loaded}
              onClick={() => {
                setOpenDialog(dialog.key);
              }}
            >
              {dialog.button}
            </Button>
          ),
        )}
        {libraryButtons}
      </div>
      {open && open.key !== "import_export" && (
        <SettingsDialogFrame
          title={open.title}
          wide={open.key === "data_sheet_templates"}
          onClose={() => {
            setOpenDialog(null);
          }}
          onSave={() => {
            setOpenDialog(null);
            void saveWorkingCopy(settings, onError);
          }}
        >
          {body(open.key)}
        </SettingsDialogFrame>
      )}
    </SectionCard>
  );
}
