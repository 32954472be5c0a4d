import { useState } from "react";
import type { ProjectDetail, ProjectSummary } from "../api";
import { DEFAULT_DUPLICATE_OPTIONS } from "../catalogue";
import { Button } from "../components/Button";
import { useFocusAfterRender } from "../components/useFocusAfterRender";
import { TextInput } from "../forms/TextInput";
import { ScreenHeader } from "../status/ScreenHeader";
import { DUPLICATE_WIZARD_START_ID, DuplicateWizard } from "./DuplicateWizard";
import { ProjectCard, duplicateButtonId } from "./ProjectCard";
import { ProjectCardGrid } from "./ProjectCardGrid";
import { ProjectImportExportDialog } from "./ProjectImportExportDialog";
import { ProjectSelectionBar, RENAME_FIELD_ID } from "./ProjectSelectionBar";
import { ProjectsEmptyState } from "./ProjectsEmptyState";
import { useCaseload } from "./useCaseload";
import { useDashboardLibrary } from "./useDashboardLibrary";
import { LibrarySettingsButtons } from "./library/LibrarySettingsButtons";
import { TemplateLibraryCard } from "./library/TemplateLibraryCard";
import { TemplateLibraryDialogs } from "./library/TemplateLibraryDialogs";
import { useTemplateLibrary } from "./library/useTemplateLibrary";
import { AppSettingsCard } from "./settings/AppSettingsCard";
import { hasLoadedSettings, saveWorkingCopy } from "./settings/settingsSave";
import { NoticeBox } from "../components/NoticeBox";

export interface DashboardScreenProps {
  notice: string;
  onOpen: (item: ProjectSummary | ProjectDetail) => void;
}

const FILTER_FIELDS: readonly {
  key: "grade" | "schoolYear" | "caseManager" | "serviceArea";
  placeholder: string;
}[] = [
  { key: "grade", placeholder: "Grade" },
  { key: "schoolYear", placeholder: "School year" },
  { key: "caseManager", placeholder: "Case manager" },
  { key: "serviceArea", placeholder: "Service area" },
];

function switchButtonClass(active: boolean): string {
  return (
    "min-h-10 rounded-lg px-4 text-sm font-semibold transition " +
    "focus-visible:outline-2 focus-visible:outline-offset-3 focus-visible:outline-[var(--theme-accent)] " +
    (active
      ? "bg-[var(--theme-primary)] text-white"
      : "text-[var(--theme-text)] hover:bg-[var(--theme-surface-muted)]")
  );
}

export function DashboardScreen({ notice, onOpen }: DashboardScreenProps) {
  // Held here for the template library and settings cards of the dashboard.
  const library = useDashboardLibrary();
  const {
    projects,
    listArchived,
    filters,
    setFilter,
    loading,
    selection,
    setSelection,
    toggleSelected,
    renameText,
    setRenameText,
    duplicateTarget,
    setDuplicateTarget,
    duplicateChoices,
    setDuplicateChoices,
    error,
    setError,
    successNotice,
    importing,
    exporting,
    archiveOrRestore,
    createProject,
    createCopy,
    deleteProject,
    exportProjectBackups,
    applyBulkAction,
    importProjectFiles,
  } = useCaseload(onOpen);

  const [importExportOpen, setImportExportOpen] = useState(false);
  const templateLibrary = useTemplateLibrary(library, setError);
  const focusAfterRender = useFocusAfterRender();

  let list;
  if (loading) {
    list = <p className="text-sm text-[var(--theme-text-muted)]">Loading projects...</p>;
  } else if (projects.length === 0) {
    list = (
      <ProjectsEmptyState
        searching={filters.search !== ""}
        archivedView={filters.archived}
        onCreate={() => void createProject()}
      />
    );
  } else {
    list = (
      <ProjectCardGrid
        cards={projects.map((project) => (
          <ProjectCard
            key={project.id}
            project={project}
            archivedView={listArchived}
            selected={selection.includes(project.id)}
            onToggleSelected={() => {
              toggleSelected(project.id);
            }}
            onOpen={() => {
              onOpen(project);
            }}
            onDuplicate={() => {
              setDuplicateChoices(DEFAULT_DUPLICATE_OPTIONS);
              setDuplicateTarget(project);
              // The wizard opens below the cards and is no dialog: the focus goes into it.
              focusAfterRender(DUPLICATE_WIZARD_START_ID);
            }}
            onRename={() => {
              setSelection([project.id]);
              setRenameText(project.name);
              // The name is edited in the selection bar, which may only now appear.
              focusAfterRender(RENAME_FIELD_ID);
            }}
            onArchiveOrRestore={() => {
              archiveOrRestore(project);
            }}
            onDelete={() => {
              void deleteProject(project);
            }}
          />
        ))}
      />
    );
  }

  return (
    <>
      <div className="flex flex-col gap-5">
        <ScreenHeader
          eyebrow="Project dashboard"
          title="Welcome back."
          description="Create, continue, duplicate, and archive student packet projects from one place."
          actions={<Button onClick={() => void createProject()}>New project</Button>}
        />
        <NoticeBox tone="success" text={notice} />
        <NoticeBox tone="error" text={error} />
        <NoticeBox tone="error" text={library.settingsSaveError} />
        <div className="flex flex-wrap items-center gap-3">
          <TextInput
            type="search"
            className="max-w-xl min-w-0 flex-1 basis-72"
            placeholder="Search by project, student, or school year"
            aria-label="Search projects"
            value={filters.search}
            onChange={(event) => {
              setFilter("search", event.target.value);
            }}
          />
          <div
            role="group"
            aria-label="Project view"
            className="flex gap-1 rounded-xl border border-[var(--theme-border)] bg-[var(--theme-surface)] p-1"
          >
            <button
              type="button"
              aria-pressed={!filters.archived}
              className={switchButtonClass(!filters.archived)}
              onClick={() => {
                setFilter("archived", false);
              }}
            >
              Active
            </button>
            <button
              type="button"
              aria-pressed={filters.archived}
              className={switchButtonClass(filters.archived)}
              onClick={() => {
                setFilter("archived", true);
              }}
            >
              Archived
            </button>
          </div>
        </div>
        <div className="flex flex-wrap items-center gap-3">
          {FILTER_FIELDS.map((field) => (
            <TextInput
              key={field.key}
              className="w-auto min-w-0 max-w-48 flex-1 basis-32"
              placeholder={field.placeholder}
              aria-label={`Filter by ${field.placeholder.toLowerCase()}`}
              value={filters[field.key]}
              onChange={(event) => {
                setFilter(field.key, event.target.value);
              }}
            />
          ))}
          <label className="flex items-center gap-2 text-sm text-[var(--theme-text)]">
            <input
              type="checkbox"
              checked={filters.missingDataSheets}
              onChange={(event) => {
                setFilter("missingDataSheets", event.target.checked);
              }}
              className="size-4 accent-[var(--theme-primary)]"
            />
            Missing data sheets
          </label>
        </div>
        {selection.length > 0 && (
          <ProjectSelectionBar
            count={selection.length}
            archivedView={listArchived}
            exporting={exporting}
            renameText={renameText}
            onRenameTextChange={setRenameText}
            onArchiveOrRestore={() => void applyBulkAction(listArchived ? "restore" : "archive")}
            onDuplicate={() => void applyBulkAction("duplicate")}
            onExport={() => void applyBulkAction("export")}
            onRename={() => void applyBulkAction("rename")}
            onDelete={() => void applyBulkAction(listArchived ? "delete" : "archive", true)}
          />
        )}
        <NoticeBox tone="success" text={successNotice} />
        {duplicateTarget && (
          <DuplicateWizard
            projectName={duplicateTarget.name}
            choices={duplicateChoices}
            onChoicesChange={setDuplicateChoices}
            onCreate={() => void createCopy()}
            onCancel={() => {
              // The wizard goes; its card's Duplicate takes the focus back.
              focusAfterRender(duplicateButtonId(duplicateTarget.id));
              setDuplicateTarget(null);
            }}
          />
        )}
        <section aria-label="Projects">{list}</section>
        <div className="grid grid-cols-1 gap-4 lg:grid-cols-2">
          <TemplateLibraryCard controller={templateLibrary} />
          <AppSettingsCard
            settings={library.settings}
            onSettingsChange={library.setSettings}
            templateLibrary={library.templateLibrary}
            palettes={library.palettes}
            onError={setError}
            onOpenImportExport={() => {
              setImportExportOpen(true);
            }}
            libraryButtons={<LibrarySettingsButtons controller={templateLibrary} />}
          />
        </div>
      </div>
      {importExportOpen && (
        <ProjectImportExportDialog
          selectedCount={selection.length}
          importing={importing}
          exporting={exporting}
          notice={successNotice}
          onImport={(files) => void importProjectFiles(files)}
          onExport={() => void exportProjectBackups(selection)}
          onClose={() => {
            setImportExportOpen(false);
          }}
          onSaveSettings={
            hasLoadedSettings(library.settings)
              ? () => {
                  setImportExportOpen(false);
                  void saveWorkingCopy(library.settings, setError);
                }
              : undefined
          }
        />
      )}
      <TemplateLibraryDialogs controller={templateLibrary} />
    </>
  );
}
