import { useCallback, useEffect, useRef, useState } from "react";
import { ApiClient, readFileAsText, saveBackupCopy } from "../api";
import type { BulkActionName, DuplicateOptions, ProjectDetail, ProjectSummary } from "../api";
import { DEFAULT_DUPLICATE_OPTIONS } from "../catalogue";
import { useConfirm } from "../components/ConfirmationProvider";
import { errorMessage } from "../errors/errorMessage";

export const PROJECT_LOAD_DEBOUNCE_MS = 220;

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

function plural(count: number, word: string): string {
  return `${count} ${word}${count === 1 ? "" : "s"}`;
}

// The dashboard's caseload: the listed projects under the filters, the selection and its bulk
// actions, one project's actions, and project backups and imports, with the outcome lines. The
// error line is shared with the library and settings cards beside the list.
export function useCaseload(onOpen: (item: ProjectSummary | ProjectDetail) => void) {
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

  function archiveOrRestore(project: ProjectSummary) {
    void runProjectAction(
      () =>
        listArchived ? ApiClient.restoreProject(project.id) : ApiClient.archiveProject(project.id),
      "Project could not be updated.",
    );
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

  return {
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
  };
}
