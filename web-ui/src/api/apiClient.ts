import { ApiError, apiFieldErrors, formatApiDetail } from "./apiError";
import { BackendUnreachableError, noteBackendAnswered } from "./backendReach";
import type {
  AppSettings,
  BackupResponse,
  BrandKitLibraryDraft,
  BrandKitLibraryItem,
  BrandKitLogoUpload,
  BulkProjectAction,
  BulkProjectActionResponse,
  DataSheetDraft,
  DuplicateOptions,
  ExportRequest,
  ExportResponse,
  ExportSettings,
  GoalDraft,
  HealthResponse,
  PacketTemplateLibraryDraft,
  PacketTemplateLibraryItem,
  PacketTemplateOption,
  PacketVersionConfig,
  ProjectDetail,
  ProjectSearchFilters,
  ProjectSummary,
  StudentDraft,
  StudentSetupDraft,
  TemplatePreviewRequest,
  ThemeOption,
  ThemePaletteDraft,
  AtAGlanceSectionDraft,
} from "./records";

/** The backend's fixed address, which the desktop shell and the page's security policy also name. */
export const DEFAULT_API_BASE_URL = "http://127.0.0.1:8765/api/v1";

// A test build may point the page at another backend.
const configuredBaseUrl = import.meta.env.VITE_VELLORA_API_BASE_URL?.trim();
export const API_BASE_URL: string = configuredBaseUrl ? configuredBaseUrl : DEFAULT_API_BASE_URL;

const JSON_TYPE = "application/json";
const PDF_TYPE = "application/pdf";
const NO_CONTENT = 204;

const PACKET_PREVIEW_FAILED = "The PDF preview could not be created.";
const TEMPLATE_PREVIEW_FAILED = "The template preview could not be created.";

// The browser holds at most this many body bytes of requests that outlive the page.
const KEEPALIVE_LIMIT_BYTES = 64 * 1024;

let pageLeaving = false;
let keepaliveBytesInFlight = 0;

/**
 * While the page is being hidden or unloaded, requests are sent so that they outlive it, as far as
 * the browser's limit allows; the rest go as normal requests.
 */
export function setPageLeaving(leaving: boolean) {
  pageLeaving = leaving;
}

function isAbortError(failure: unknown): boolean {
  return failure instanceof Error && failure.name === "AbortError";
}

// Every request goes through here: a failure without any answer becomes the page's own sentence,
// an abort stays an abort.
async function send(path: string, init: RequestInit): Promise<Response> {
  let keptAlive = 0;
  if (pageLeaving && (init.body === undefined || typeof init.body === "string")) {
    const bytes = init.body === undefined ? 0 : new TextEncoder().encode(init.body).length;
    if (keepaliveBytesInFlight + bytes <= KEEPALIVE_LIMIT_BYTES) {
      init.keepalive = true;
      keptAlive = bytes;
      keepaliveBytesInFlight += bytes;
    }
  }
  try {
    const response = await fetch(API_BASE_URL + path, init);
    noteBackendAnswered();
    return response;
  } catch (failure) {
    if (isAbortError(failure) || init.signal?.aborted) throw failure;
    throw new BackendUnreachableError();
  } finally {
    keepaliveBytesInFlight -= keptAlive;
  }
}

type HttpMethod = "GET" | "POST" | "PUT" | "DELETE";

interface RequestOptions {
  method?: HttpMethod;
  body?: unknown;
  signal?: AbortSignal | undefined;
}

async function readErrorDetail(response: Response): Promise<unknown> {
  try {
    const body: unknown = await response.json();
    return typeof body === "object" && body !== null ? (body as { detail?: unknown }).detail : null;
  } catch {
    // An unreadable body counts as none.
    return null;
  }
}

/** One JSON request; a failed answer becomes an `ApiError` with the backend's line. */
export async function apiRequest<T>(path: string, options: RequestOptions = {}): Promise<T> {
  const headers: Record<string, string> = { Accept: JSON_TYPE };
  const init: RequestInit = { method: options.method ?? "GET", headers };
  if (options.body !== undefined) {
    headers["Content-Type"] = JSON_TYPE;
    init.body = JSON.stringify(options.body);
  }
  if (options.signal) init.signal = options.signal;

  const response = await send(path, init);
  if (!response.ok) {
    const detail = await readErrorDetail(response);
    const fieldErrors = apiFieldErrors(detail);
    throw new ApiError(formatApiDetail(detail, response.status), response.status, fieldErrors);
  }
  if (response.status === NO_CONTENT) return undefined as T;
  return (await response.json()) as T;
}

/** A POST that answers a PDF file; a failure gives the backend's sentence or `failureSentence`. */
async function pdfRequest(
  path: string,
  body: unknown,
  failureSentence: string,
  signal?: AbortSignal,
): Promise<Blob> {
  const init: RequestInit = {
    method: "POST",
    headers: { Accept: PDF_TYPE, "Content-Type": JSON_TYPE },
    body: JSON.stringify(body),
  };
  if (signal) init.signal = signal;

  const response = await send(path, init);
  if (!response.ok) {
    const detail = await readErrorDetail(response);
    throw new ApiError(typeof detail === "string" ? detail : failureSentence, response.status);
  }
  // The web view shows a PDF in a frame only when its object URL is typed as a PDF.
  return new Blob([await response.arrayBuffer()], { type: PDF_TYPE });
}

function segment(id: string): string {
  return encodeURIComponent(id);
}

function projectPath(projectId: string, rest = ""): string {
  return `/projects/${segment(projectId)}${rest}`;
}

const DEFAULT_FILTERS: ProjectSearchFilters = {
  archived: false,
  search: "",
  grade: "",
  school_year: "",
  case_manager: "",
  service_area: "",
  theme_id: "",
  missing_data_sheets: false,
};

/** The list query: always all eight keys in this order, empty values included. */
export function projectListQuery(filters: Partial<ProjectSearchFilters> = {}): string {
  const all = { ...DEFAULT_FILTERS, ...filters };
  const pairs: [string, string | boolean][] = [
    ["archived", all.archived],
    ["search", all.search],
    ["grade", all.grade],
    ["school_year", all.school_year],
    ["case_manager", all.case_manager],
    ["service_area", all.service_area],
    ["theme_id", all.theme_id],
    ["missing_data_sheets", all.missing_data_sheets],
  ];
  return pairs.map(([key, value]) => `${key}=${encodeURIComponent(String(value))}`).join("&");
}

/** The student fields the step save takes. */
export const STUDENT_FIELDS = [
  "name",
  "initials",
  "grade",
  "school",
  "case_manager",
  "case_manager_first_name",
  "case_manager_last_name",
  "case_manager_phone",
  "case_manager_email",
  "case_manager_notes",
  "iep_end_date",
] as const satisfies readonly (keyof StudentDraft)[];

/** The student as the step save takes it: exactly the draft's fields, whatever else it carries. */
function studentDraftOf(student: StudentDraft): StudentDraft {
  return Object.fromEntries(
    STUDENT_FIELDS.map((field) => [field, student[field]]),
  ) as unknown as StudentDraft;
}

export type ExportOptions = Partial<ExportRequest>;

/** The export and preview body, with the project's own palette unless another is named. */
export function exportRequestBody(options: ExportOptions = {}): ExportRequest {
  return {
    packet_version_id: options.packet_version_id ?? null,
    theme_id: options.theme_id ?? "",
    packet_template_id: options.packet_template_id ?? null,
    filename_template: options.filename_template ?? null,
    export_mode: options.export_mode ?? "single_pdf",
    three_hole_punch: options.three_hole_punch ?? null,
    three_hole_punch_mode: options.three_hole_punch_mode ?? null,
  };
}

/** What a bulk action names; every choice it leaves out is sent as null. */
export type BulkActionOptions = Pick<BulkProjectAction, "project_ids" | "action"> &
  Partial<Omit<BulkProjectAction, "project_ids" | "action">>;

function bulkActionBody(options: BulkActionOptions): BulkProjectAction {
  const body: BulkProjectAction = {
    project_ids: options.project_ids,
    action: options.action,
    theme_id: options.theme_id ?? null,
    packet_template_id: options.packet_template_id ?? null,
    school_year: options.school_year ?? null,
    export_location: options.export_location ?? null,
    project_name: options.project_name ?? null,
  };
  if (options.duplicate_options) body.duplicate_options = options.duplicate_options;
  return body;
}

/** The project's palette, template, colours and brand kit, as the project record holds them. */
export type ProjectThemeChoice = Pick<
  ProjectDetail,
  "theme_id" | "packet_template_id" | "theme_customization" | "brand_kit"
>;

export type BrandKitLogoOptions = Omit<BrandKitLogoUpload, "logo_kind"> &
  Partial<Pick<BrandKitLogoUpload, "logo_kind">>;

/** The backend's routes that the interface uses, one function each. */
export const ApiClient = {
  health: () => apiRequest<HealthResponse>("/health"),

  listProjects: (filters: Partial<ProjectSearchFilters> = {}) =>
    apiRequest<ProjectSummary[]>(`/projects?${projectListQuery(filters)}`),
  createProject: () =>
    apiRequest<ProjectDetail>("/projects", { method: "POST", body: { name: null } }),
  readProject: (projectId: string, signal?: AbortSignal) =>
    apiRequest<ProjectDetail>(projectPath(projectId), { signal }),

  saveStudentSetup: (projectId: string, draft: StudentSetupDraft, signal?: AbortSignal) =>
    apiRequest<ProjectDetail>(projectPath(projectId, "/student-setup"), {
      method: "PUT",
      body: { ...draft, student: studentDraftOf(draft.student) },
      signal,
    }),
  saveGoals: (projectId: string, goals: GoalDraft[], signal?: AbortSignal) =>
    apiRequest<ProjectDetail>(projectPath(projectId, "/goals"), {
      method: "PUT",
      body: { goals },
      signal,
    }),
  saveAtAGlance: (projectId: string, sections: AtAGlanceSectionDraft[], signal?: AbortSignal) =>
    apiRequest<ProjectDetail>(projectPath(projectId, "/at-a-glance"), {
      method: "PUT",
      body: { sections },
      signal,
    }),
  saveDataSheets: (projectId: string, dataSheets: DataSheetDraft[], signal?: AbortSignal) =>
    apiRequest<ProjectDetail>(projectPath(projectId, "/data-sheets"), {
      method: "PUT",
      body: { data_sheets: dataSheets },
      signal,
    }),
  savePacketBuilder: (
    projectId: string,
    packetVersions: PacketVersionConfig[],
    signal?: AbortSignal,
  ) =>
    apiRequest<ProjectDetail>(projectPath(projectId, "/packet-builder"), {
      method: "PUT",
      body: { packet_versions: packetVersions },
      signal,
    }),
  saveObservationChecklist: (projectId: string, items: string[], signal?: AbortSignal) =>
    apiRequest<ProjectDetail>(projectPath(projectId, "/observation-checklist"), {
      method: "PUT",
      body: { items },
      signal,
    }),
  saveProjectTheme: (projectId: string, choice: ProjectThemeChoice, signal?: AbortSignal) =>
    apiRequest<ProjectDetail>(projectPath(projectId, "/theme"), {
      method: "PUT",
      body: {
        theme_id: choice.theme_id,
        packet_template_id: choice.packet_template_id,
        customization: choice.theme_customization,
        brand_kit: choice.brand_kit,
      },
      signal,
    }),
  saveExportSettings: (projectId: string, exportSettings: ExportSettings, signal?: AbortSignal) =>
    apiRequest<ProjectDetail>(projectPath(projectId, "/export-settings"), {
      method: "PUT",
      body: { export_settings: exportSettings },
      signal,
    }),

  exportPacket: (projectId: string, options: ExportOptions = {}) =>
    apiRequest<ExportResponse>(projectPath(projectId, "/exports/pdf"), {
      method: "POST",
      body: exportRequestBody(options),
    }),
  previewPacket: (projectId: string, options: ExportOptions = {}, signal?: AbortSignal) =>
    pdfRequest(
      projectPath(projectId, "/exports/preview"),
      exportRequestBody(options),
      PACKET_PREVIEW_FAILED,
      signal,
    ),
  downloadUrl: (exported: Pick<ExportResponse, "download_url">) =>
    API_BASE_URL + exported.download_url,

  backupProject: (projectId: string) =>
    apiRequest<BackupResponse>(projectPath(projectId, "/backup"), { method: "POST" }),
  importProject: (filename: string, data: string) =>
    apiRequest<ProjectDetail>("/projects/import", { method: "POST", body: { filename, data } }),
  duplicateProject: (projectId: string, options?: DuplicateOptions) =>
    apiRequest<ProjectDetail>(projectPath(projectId, "/duplicate"), {
      method: "POST",
      body: options,
    }),
  bulkAction: (options: BulkActionOptions) =>
    apiRequest<BulkProjectActionResponse>("/projects/bulk-action", {
      method: "POST",
      body: bulkActionBody(options),
    }),
  archiveProject: (projectId: string) =>
    apiRequest<ProjectSummary>(projectPath(projectId, "/archive"), { method: "POST" }),
  restoreProject: (projectId: string) =>
    apiRequest<ProjectSummary>(projectPath(projectId, "/restore"), { method: "POST" }),
  deleteProject: (projectId: string) =>
    apiRequest<undefined>(projectPath(projectId), { method: "DELETE" }),

  readSettings: () => apiRequest<AppSettings>("/projects/app-settings"),
  saveSettings: (settings: AppSettings) =>
    apiRequest<AppSettings>("/projects/app-settings", { method: "PUT", body: settings }),

  listPalettes: () => apiRequest<ThemeOption[]>("/projects/themes"),
  createPalette: (draft: ThemePaletteDraft) =>
    apiRequest<ThemeOption>("/projects/themes", { method: "POST", body: draft }),
  updatePalette: (themeId: string, draft: ThemePaletteDraft) =>
    apiRequest<ThemeOption>(`/projects/themes/${segment(themeId)}`, { method: "PUT", body: draft }),
  deletePalette: (themeId: string) =>
    apiRequest<undefined>(`/projects/themes/${segment(themeId)}`, { method: "DELETE" }),

  listPacketTemplates: () => apiRequest<PacketTemplateOption[]>("/projects/packet-templates"),
  listTemplateLibrary: () => apiRequest<PacketTemplateLibraryItem[]>("/projects/template-library"),
  listHiddenTemplates: () =>
    apiRequest<PacketTemplateLibraryItem[]>("/projects/template-library/hidden"),
  createTemplate: (draft: PacketTemplateLibraryDraft) =>
    apiRequest<PacketTemplateLibraryItem>("/projects/template-library", {
      method: "POST",
      body: draft,
    }),
  updateTemplate: (templateId: string, draft: PacketTemplateLibraryDraft) =>
    apiRequest<PacketTemplateLibraryItem>(`/projects/template-library/${segment(templateId)}`, {
      method: "PUT",
      body: draft,
    }),
  makeTemplateDefault: (templateId: string) =>
    apiRequest<PacketTemplateLibraryItem[]>(
      `/projects/template-library/${segment(templateId)}/default`,
      { method: "POST" },
    ),
  restoreHiddenTemplate: (templateId: string) =>
    apiRequest<PacketTemplateLibraryItem[]>(
      `/projects/template-library/${segment(templateId)}/restore`,
      { method: "POST" },
    ),
  deleteTemplate: (templateId: string) =>
    apiRequest<undefined>(`/projects/template-library/${segment(templateId)}`, {
      method: "DELETE",
    }),
  previewTemplate: (request: TemplatePreviewRequest) =>
    pdfRequest("/projects/template-library/preview", request, TEMPLATE_PREVIEW_FAILED),

  listBrandKits: () => apiRequest<BrandKitLibraryItem[]>("/projects/brand-kits"),
  createBrandKit: (draft: BrandKitLibraryDraft) =>
    apiRequest<BrandKitLibraryItem>("/projects/brand-kits", { method: "POST", body: draft }),
  updateBrandKit: (brandKitId: string, draft: BrandKitLibraryDraft) =>
    apiRequest<BrandKitLibraryItem>(`/projects/brand-kits/${segment(brandKitId)}`, {
      method: "PUT",
      body: draft,
    }),
  duplicateBrandKit: (brandKitId: string) =>
    apiRequest<BrandKitLibraryItem>(`/projects/brand-kits/${segment(brandKitId)}/duplicate`, {
      method: "POST",
    }),
  makeBrandKitDefault: (brandKitId: string) =>
    apiRequest<BrandKitLibraryItem[]>(`/projects/brand-kits/${segment(brandKitId)}/default`, {
      method: "POST",
    }),
  deleteBrandKit: (brandKitId: string) =>
    apiRequest<undefined>(`/projects/brand-kits/${segment(brandKitId)}`, { method: "DELETE" }),
  uploadBrandKitLogo: (upload: BrandKitLogoOptions) =>
    apiRequest<BrandKitLibraryItem>("/projects/brand-kits/logo", {
      method: "POST",
      body: { ...upload, logo_kind: upload.logo_kind ?? "cover" },
    }),
};
