import { useCallback, useEffect, useMemo, useState } from "react";
import {
  ApiClient,
  DesktopBridge,
  type BackupResponse,
  type BrandKitLibraryItem,
  type ExportMode,
  type ExportRequest,
  type ExportSettings,
  type PacketTemplateLibraryItem,
  type ProjectThemeChoice,
  saveBackupCopy,
} from "../../api";
import { useQueuedChoice } from "../../autosave/useQueuedChoice";
import { Button } from "../../components/Button";
import { useFocusWhenDone } from "../../components/useFocusWhenDone";
import { errorMessage } from "../../errors/errorMessage";
import { SectionCard } from "../../forms/SectionCard";
import type { StepScreenProps } from "../../navigation/stepScreenProps";
import { ScreenHeader } from "../../status/ScreenHeader";
import { ValidationPanel } from "../../status/ValidationPanel";
import { ActionError, type ErrorPlace, type PlacedError } from "./ActionError";
import { formatFileSize } from "./fileSize";
import { LatestExportBox, OPEN_EXPORT_ID, PreviewFrame, savedPath } from "./GenerateResults";
import { exportAndCopy, type CopiedExport } from "./packetExport";
import {
  BrandKitCard,
  ExportOptionsCard,
  PacketVersionCard,
  ResultLine,
  TemplateGalleryCard,
} from "./ReviewCards";
import {
  PERSONAL_BRAND_KIT_ID,
  chosenBrandKit,
  combinedValidation,
  findTemplate,
  initialThemeChoices,
  sortedPacketVersions,
  type ThemeChoices,
} from "./reviewChoices";
import { saveDialogWords } from "./saveDialogWords";
import { suggestedFilename } from "./suggestedFilename";
import { usePacketPreview } from "./usePacketPreview";

const EXPORT_FAILED = "The packet could not be exported.";
const BACKUP_FAILED = "The backup could not be created.";
const OPEN_FAILED =
  "The PDF was generated, but the desktop app could not open it automatically. Use the download link or open the saved path manually.";
const THEME_SAVE_FAILED = "The theme settings could not be saved.";
const EXPORT_SETTINGS_SAVE_FAILED = "The export settings could not be saved.";
const ALL_VERSIONS_LABEL = "All Packet Versions";
const SERVICE_PACKET_LABEL = "Service Packet";
const ZIP_MODE: ExportMode = "zip_archive";
const CREATE_PREVIEW_ID = "review-create-preview";
const EXPORT_ID = "review-export";

// A choice as it is saved, with the place its failure is shown.
interface ThemeSave {
  choices: ThemeChoices;
  body: ProjectThemeChoice;
  place: ErrorPlace;
}

interface ExportSettingsSave {
  settings: ExportSettings;
  place: ErrorPlace;
}

interface SavedBackup {
  backup: BackupResponse;
  savedTo: string;
}

export function ReviewExportScreen({
  project,
  onProjectUpdate,
  onBack,
  onComplete,
}: StepScreenProps) {
  const versions = useMemo(() => sortedPacketVersions(project), [project]);
  const validation = useMemo(() => combinedValidation(project), [project]);

  const [error, setError] = useState<PlacedError | null>(null);
  const showError = useCallback((place: ErrorPlace, text: string) => {
    setError(text ? { place, text } : null);
  }, []);
  const clearError = useCallback(() => {
    setError(null);
  }, []);
  const clearErrorAt = (place: ErrorPlace) => {
    setError((current) => (current?.place === place ? null : current));
  };

  const themeSave = useQueuedChoice<ThemeSave>({
    project,
    part: "theme",
    request: (choice, signal) => ApiClient.saveProjectTheme(project.id, choice.body, signal),
    onProjectUpdate,
    onStored: (choice) => {
      clearErrorAt(choice.place);
    },
    onFailed: (choice, text) => {
      showError(choice.place, text);
    },
    failureSentence: THEME_SAVE_FAILED,
  });
  const settingsSave = useQueuedChoice<ExportSettingsSave>({
    project,
    part: "export-settings",
    request: (choice, signal) => ApiClient.saveExportSettings(project.id, choice.settings, signal),
    onProjectUpdate,
    onStored: (choice) => {
      clearErrorAt(choice.place);
    },
    onFailed: (choice, text) => {
      showError(choice.place, text);
    },
    failureSentence: EXPORT_SETTINGS_SAVE_FAILED,
  });

  const [versionId, setVersionId] = useState(() => versions[0]?.id ?? "");
  const [choices, setChoices] = useState<ThemeChoices>(
    () => themeSave.opening?.choices ?? initialThemeChoices(project),
  );
  const [settings, setSettings] = useState<ExportSettings>(
    () => settingsSave.opening?.settings ?? { ...project.export_settings },
  );
  const [templates, setTemplates] = useState<PacketTemplateLibraryItem[]>([]);
  const [brandKits, setBrandKits] = useState<BrandKitLibraryItem[]>([]);
  const [latestExport, setLatestExport] = useState<CopiedExport | null>(null);
  const [latestBackup, setLatestBackup] = useState<SavedBackup | null>(null);
  const [exporting, setExporting] = useState(false);
  const [backingUp, setBackingUp] = useState(false);
  const [opening, setOpening] = useState(false);
  const showPreviewError = useCallback(
    (text: string) => {
      showError("generate", text);
    },
    [showError],
  );
  const preview = usePacketPreview(project.id, showPreviewError);

  useEffect(() => {
    let open = true;
    // A list that cannot be loaded stays empty; the screen works without it.
    ApiClient.listTemplateLibrary()
      .then((items) => {
        if (open) setTemplates(items);
      })
      .catch(() => undefined);
    ApiClient.listBrandKits()
      .then((items) => {
        if (open) setBrandKits(items.filter((kit) => kit.id !== PERSONAL_BRAND_KIT_ID));
      })
      .catch(() => undefined);
    return () => {
      open = false;
    };
  }, []);

  const zipMode = settings.export_mode === ZIP_MODE;
  const extension = zipMode ? "zip" : "pdf";
  const versionName = versions.find((version) => version.id === versionId)?.name;
  const packetLabel = zipMode ? ALL_VERSIONS_LABEL : versionName || SERVICE_PACKET_LABEL;
  const busy = preview.previewing || exporting;
  const focusWhenDone = useFocusWhenDone(busy || opening);
  const canGenerate = validation.is_complete && !busy;

  function requestBody(mode: ExportMode): ExportRequest {
    return {
      packet_version_id: mode === ZIP_MODE ? null : versionId || null,
      theme_id: choices.themeId,
      packet_template_id: choices.templateId,
      filename_template: null,
      export_mode: mode,
      three_hole_punch: settings.three_hole_punch,
      three_hole_punch_mode: settings.three_hole_punch_mode,
    };
  }

  function chooseTheme(change: { templateId?: string; brandKitId?: string }) {
    const templateId = change.templateId ?? choices.templateId;
    const template = findTemplate(templates, templateId);
    const next: ThemeChoices = {
      templateId,
      themeId: template?.theme_id || choices.themeId,
      brandKitId: change.brandKitId ?? choices.brandKitId,
    };
    setChoices(next);
    clearError();
    themeSave.choose({
      choices: next,
      body: {
        theme_id: next.themeId,
        packet_template_id: next.templateId,
        theme_customization: template?.customization ?? project.theme_customization,
        brand_kit: chosenBrandKit(next.brandKitId, brandKits, project),
      },
      place: change.templateId === undefined ? "brandKit" : "templateGallery",
    });
  }

  function changeSettings(next: ExportSettings, place: ErrorPlace) {
    setSettings(next);
    clearError();
    settingsSave.choose({ settings: next, place });
  }

  async function exportPacket() {
    focusWhenDone(EXPORT_ID);
    setExporting(true);
    clearError();
    try {
      const copied = await exportAndCopy({
        projectId: project.id,
        request: requestBody(settings.export_mode),
        suggestedName: suggestedFilename({
          project,
          filenameTemplate: settings.filename_template,
          packetLabel,
          extension,
          today: new Date(),
        }),
        extension,
        initialDirectory: settings.last_export_location,
      });
      if (copied) {
        focusWhenDone(OPEN_EXPORT_ID);
        setLatestExport(copied);
        onComplete?.();
      }
    } catch (failure) {
      showError("generate", errorMessage(failure, EXPORT_FAILED));
    } finally {
      setExporting(false);
    }
  }

  async function openExport() {
    if (!latestExport) return;
    focusWhenDone(OPEN_EXPORT_ID);
    setOpening(true);
    clearError();
    try {
      await DesktopBridge.openPath(savedPath(latestExport));
    } catch (failure) {
      showError("openExport", errorMessage(failure, OPEN_FAILED));
    } finally {
      setOpening(false);
    }
  }

  async function createBackup() {
    setBackingUp(true);
    clearError();
    try {
      const backup = await ApiClient.backupProject(project.id);
      const savedTo = await saveBackupCopy(backup);
      if (savedTo) setLatestBackup({ backup, savedTo });
    } catch (failure) {
      showError("backup", errorMessage(failure, BACKUP_FAILED));
    } finally {
      setBackingUp(false);
    }
  }

  function createPreview() {
    focusWhenDone(CREATE_PREVIEW_ID);
    preview.createPreview(requestBody("single_pdf"));
  }

  const studentName = project.student?.name.trim();
  const openLabel = zipMode ? "Open ZIP" : "Open PDF";

  return (
    <div className="flex flex-col gap-6">
      <ScreenHeader
        eyebrow="Step 7 of 7"
        title={studentName ? `Review & Export - ${studentName}` : "Review & Export"}
        description="Confirm the packet is complete, then generate a deterministic PDF from the backend packet builder."
      />
      <div className="grid grid-cols-1 items-start gap-6 xl:grid-cols-[minmax(0,1fr)_24rem]">
        <div className="flex min-w-0 flex-col gap-6">
          <ValidationPanel
            validation={validation}
            completeMessage="All required packet sections are ready for export."
          />
          <PacketVersionCard
            versions={versions}
            versionId={versionId}
            settings={settings}
            onVersionChange={setVersionId}
            onPunchChange={(punched) => {
              changeSettings(
                {
                  ...settings,
                  three_hole_punch: punched,
                },
                "packetVersion",
              );
            }}
            onPrintStyleChange={(mode) => {
              changeSettings(
                { ...settings, three_hole_punch: true, three_hole_punch_mode: mode },
                "packetVersion",
              );
            }}
          />
          <ActionError error={error} place="packetVersion" />
          <TemplateGalleryCard
            templates={templates}
            templateId={choices.templateId}
            onChoose={(templateId) => {
              chooseTheme({ templateId });
            }}
          />
          <ActionError error={error} place="templateGallery" />
          <BrandKitCard
            brandKits={brandKits}
            brandKitId={choices.brandKitId}
            onChoose={(brandKitId) => {
              chooseTheme({ brandKitId });
            }}
          />
          <ActionError error={error} place="brandKit" />
          {latestBackup && (
            <SectionCard title="Latest backup" description="This JSON backup was written locally.">
              <dl className="flex flex-col gap-2">
                <ResultLine label="File" value={latestBackup.backup.filename} />
                <ResultLine label="Size" value={formatFileSize(latestBackup.backup.size_bytes)} />
                <ResultLine
                  label="Saved path"
                  value={latestBackup.savedTo || latestBackup.backup.absolute_path}
                />
              </dl>
            </SectionCard>
          )}
        </div>
        <div className="flex min-w-0 flex-col gap-6 xl:sticky xl:top-[calc(var(--step-strip-bottom,0px)+1rem)]">
          <ExportOptionsCard
            exportMode={settings.export_mode}
            onExportModeChange={(mode) => {
              changeSettings({ ...settings, export_mode: mode }, "exportOptions");
            }}
          />
          <ActionError error={error} place="exportOptions" />
          <SectionCard
            title="Generate PDF"
            description="Rendered on this computer by the local packet engine (headless Chromium)."
          >
            <div className="flex flex-col gap-4">
              <p className="text-sm text-[var(--theme-text-muted)]">
                {saveDialogWords().generatePdf}
              </p>
              <div className="flex flex-wrap gap-3">
                <Button
                  id={CREATE_PREVIEW_ID}
                  variant="outline"
                  disabled={!canGenerate}
                  onClick={createPreview}
                >
                  {preview.previewing ? "Creating preview..." : "Create Preview"}
                </Button>
                <Button
                  id={EXPORT_ID}
                  disabled={!canGenerate}
                  onClick={() => {
                    void exportPacket();
                  }}
                >
                  {exporting ? "Exporting..." : zipMode ? "Export ZIP..." : "Export PDF..."}
                </Button>
              </div>
              <ActionError error={error} place="generate" />
              <PreviewFrame url={preview.url} />
              <LatestExportBox
                latest={latestExport}
                openLabel={openLabel}
                opening={opening}
                onOpen={() => {
                  void openExport();
                }}
              >
                <ActionError error={error} place="openExport" />
              </LatestExportBox>
            </div>
          </SectionCard>
          <SectionCard
            title="Backup project"
            description="Create a local JSON backup of the project data."
          >
            <div className="flex flex-col gap-3">
              <p className="text-sm text-[var(--theme-text-muted)]">
                Backups include project structure and owned data, not generated PDF binary files.
              </p>
              <div>
                <Button
                  variant="outline"
                  disabled={backingUp}
                  onClick={() => {
                    void createBackup();
                  }}
                >
                  {backingUp ? "Creating backup..." : "Create Backup"}
                </Button>
              </div>
              <ActionError error={error} place="backup" />
            </div>
          </SectionCard>
        </div>
      </div>
      <footer className="flex justify-start">
        <Button variant="outline" onClick={onBack}>
          Back
        </Button>
      </footer>
    </div>
  );
}
