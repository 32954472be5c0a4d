import { useCallback, useEffect, useRef, useState } from "react";
import { ApiClient, readFileAsText, saveBackupCopy } from "../api";
import type { BulkActionName, DuplicateOptions, ProjectDetail, ProjectSummary } from "../api";
import { DEFAULT_DUPLICATE_OPTIONS } from "../catalogue";
import { Button } from "../components/Button";
import { useConfirm } from "../components/ConfirmationProvider";
import { errorMessage } from "../errors/errorMessage";
import { TextInput } from "../forms/TextInput";
import { ScreenHeader } from "../status/ScreenHeader";
import { DuplicateWizard } from "./DuplicateWizard";
import { ProjectCard } from "./ProjectCard";
import { ProjectCardGrid } from "./ProjectCardGrid";
import { ProjectImportExportDialog } from "./ProjectImportExportDialog";
import { ProjectSelectionBar } from "./ProjectSelectionBar";
import { ProjectsEmptyState } from "./ProjectsEmptyState";
import { useDashboardLibrary } from "./useDashboardLibrary";
import { LibrarySettingsButtons } from "./library/LibrarySettingsButtons";
import { TemplateLibraryCard } from "./library/TemplateLibraryCard";
import { TemplateLibraryDialogs } from "./library/TemplateLibraryDialogs";
import { useTemplateLibrary } from "./library/useTemplateLibrary";
import { AppSettingsCard } from "./settings/AppSettingsCard";
import { hasLoadedSettings, saveWorkingCopy } from "./settings/settingsSave";
import { NoticeBox } from "../components/NoticeBox";

export const PROJECT_LOAD_DEBOUNCE_MS = 220;

export interface DashboardScreenProps {
  notice: string;
  onOpen: (item: ProjectSummary | ProjectDetail) => void;
}

interface ProjectFilters {
  search: string;
  grade: string;
  schoolYear: string;
  caseManager: string;
  serviceArea: string;
  missingDataSheets: boolean;
  archived: boolean;
}

const EMPTY_FILTERS: ProjectFilters = {
  search: "",
  grade: "",
  schoolYear: "",
  caseManager: "",
  serviceArea: "",
  missingDataSheets: false,
  archived: false,
};

const FILTER_FIELDS: readonly {
  key: "grade" | "schoolYear" | "caseManager" | "serviceArea";
  placeholder: string;
}[] = [
  { key: "grade", placeholder: "Grade" },
  { key: "schoolYear", placeholder: "School year" },
  { key: "caseManager", placeholder: "Case manager" },
  { key: "serviceArea", placeholder: "Service area" },
];

function plural(count: number, word: string): string {
  return `${count} ${word}${count === 1 ? "" : "s"}`;
}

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
  const confirm = useConfirm();

  const [projects, setProjects] = useState<ProjectSummary[]>([]);
  // The view the shown list was loaded for: until the next list arrives after a switch, the cards
  // and the selection keep the actions of their own view (no "Delete" on an active project).
  const [listArchived, setListArchived] = useState(false);
  const [filters, setFilters] = useState<ProjectFilters>(EMPTY_FILTERS);
  const [loading, setLoading] = useState(true);
  const [selection, setSelection] = useState<string[]>([]);
  const [renameText, setRenameText] = useState("");
  const [duplicateTarget, setDuplicateTarget] = useState<ProjectSummary | null>(null);
  const [duplicateChoices, setDuplicateChoices] =
    useState<DuplicateOptions>(DEFAULT_DUPLICATE_OPTIONS);
  const [error, setError] = useState("");
  const [successNotice, setSuccessNotice] = useState("");
  const [importing, setImporting] = useState(false);
  const [exporting, setExporting] = useState(false);
  const [importExportOpen, setImportExportOpen] = useState(false);
  const templateLibrary = useTemplateLibrary(library, setError);
  // Only the newest load may replace the list, so an older answer never shows under newer filters.
  const latestLoad = useRef(0);

  const loadProjects = useCallback(async (current: ProjectFilters) => {
    const loadNumber = ++latestLoad.current;
    setLoading(true);
    setError("");
    try {
      const answer = await ApiClient.listProjects({
        archived: current.archived,
        search: current.search,
        grade: current.grade,
        school_year: current.schoolYear,
        case_manager: current.caseManager,
        service_area: current.serviceArea,
        theme_id: "",
        missing_data_sheets: current.missingDataSheets,
      });
      if (loadNumber !== latestLoad.current) return;
      setProjects(answer);
      setListArchived(current.archived);
      setSelection([]);
    } catch (failure) {
      if (loadNumber !== latestLoad.current) return;
      setError(errorMessage(failure, "Projects could not be loaded."));
    } finally {
      if (loadNumber === latestLoad.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    const timer = setTimeout(() => {
      void loadProjects(filters);
    }, PROJECT_LOAD_DEBOUNCE_MS);
    return () => {
      clearTimeout(timer);
    };
  }, [filters, loadProjects]);

  function setFilter<K extends keyof ProjectFilters>(key: K, value: ProjectFilters[K]) {
    setFilters((current) => ({ ...current, [key]: value }));
  }

  const reload = () => loadProjects(filters);

  async function runProjectAction(action: () => Promise<unknown>, failureText: string) {
    setError("");
    try {
      await action();
      await reload();
    } catch (failure) {
      setError(errorMessage(failure, failureText));
    }
  }

  async function createProject() {
    setError("");
    try {
      onOpen(await ApiClient.createProject());
    } catch (failure) {
      setError(errorMessage(failure, "Project could not be created."));
    }
  }

  async function createCopy() {
    if (!duplicateTarget) return;
    setError("");
    try {
      onOpen(await ApiClient.duplicateProject(duplicateTarget.id, duplicateChoices));
    } catch (failure) {
      setError(errorMessage(failure, "Project could not be duplicated."));
    }
  }

  async function deleteProject(project: ProjectSummary) {
    if (!(await confirm(`Permanently delete "${project.name}"? This cannot be undone.`))) return;
    void runProjectAction(
      () => ApiClient.deleteProject(project.id),
      "Project could not be permanently deleted.",
    );
  }

  function toggleSelected(id: string) {
    setSelection((current) =>
      current.includes(id) ? current.filter((entry) => entry !== id) : [...current, id],
    );
  }

  async function exportProjectBackups(ids: readonly string[]) {
    if (ids.length === 0) return;
    setError("");
    setSuccessNotice("");
    setExporting(true);
    try {
      let saved = 0;
      for (const id of ids) {
        const backup = await ApiClient.backupProject(id);
        if (await saveBackupCopy(backup)) saved += 1;
      }
      setSuccessNotice(`Saved ${plural(saved, "project JSON backup")}.`);
    } catch (failure) {
      setError(errorMessage(failure, "Project JSON export could not be completed."));
    } finally {
      setExporting(false);
    }
  }

  async function applyBulkAction(action: BulkActionName | "export", confirmDelete = false) {
    if (selection.length === 0) return;
    if (confirmDelete) {
      const verb = listArchived ? "Permanently delete " : "Archive ";
      if (!(await confirm(`${verb}${selection.length} selected project(s)?`))) return;
    }
    setError("");
    if (action === "export") {
      await exportProjectBackups(selection);
      return;
    }
    try {
      const answer = await ApiClient.bulkAction({
        project_ids: selection,
        action,
        project_name: action === "rename" ? renameText : null,
        duplicate_options: duplicateChoices,
      });
      const firstCopy = answer.duplicated_projects[0];
      if (action === "duplicate" && firstCopy) {
        onOpen(firstCopy);
        return;
      }
      await reload();
    } catch (failure) {
      setError(errorMessage(failure, "Bulk action could not be completed."));
    }
  }

  async function importProjectFiles(files: readonly File[]) {
    if (files.length === 0) return;
    setError("");
    setSuccessNotice("");
    setImporting(true);
    try {
      let imported = 0;
      for (const file of files) {
        const text = await readFileAsText(file);
        await ApiClient.importProject(file.name, text);
        imported += 1;
      }
      setSuccessNotice(`Imported ${plural(imported, "project")}.`);
      await reload();
    } catch (failure) {
      setError(errorMessage(failure, "Project import could not be completed."));
    } finally {
      setImporting(false);
    }
  }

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
      <ProjectCardGrid>
        {projects.map((project) => (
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
            }}
            onRename={() => {
              setSelection([project.id]);
              setRenameText(project.name);
            }}
            onArchiveOrRestore={() =>
              void runProjectAction(
                () =>
                  listArchived
                    ? ApiClient.restoreProject(project.id)
                    : ApiClient.archiveProject(project.id),
                "Project could not be updated.",
              )
            }
            onDelete={() => {
              void deleteProject(project);
            }}
          />
        ))}
      </ProjectCardGrid>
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
            className="max-w-xl flex-1"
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
              className="w-auto max-w-48 flex-1"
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
