import { ApiError, apiFieldErrors, formatApiDetail } from "./apiError";
import { API_ROOT } from "./apiOperations";
import type {
  ApiPath,
  FailureDetail,
  HttpMethod,
  Operation,
  PathWith,
  PdfPath,
  RequestBody,
  RequestParts,
  SuccessBody,
} from "./apiOperations";
import { BackendUnreachableError, noteBackendAnswered } from "./backendReach";
import type {
  AppSettings,
  BrandKitLibraryDraft,
  BrandKitLogoUpload,
  BulkProjectAction,
  DataSheetDraft,
  DuplicateOptions,
  ExportRequest,
  ExportResponse,
  ExportSettings,
  GoalDraft,
  PacketTemplateLibraryDraft,
  PacketVersionConfig,
  ProjectDetail,
  ProjectSearchFilters,
  StudentDraft,
  StudentSetupDraft,
  TemplatePreviewRequest,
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

// What a call carries, as the sending code sees it whatever the operation.
interface LooseParts {
  path?: Record<string, string>;
  query?: Record<string, string | boolean | undefined>;
  body?: unknown;
  signal?: AbortSignal | undefined;
}

function segment(id: string): string {
  return encodeURIComponent(id);
}

/** A query in the order of its keys, each value as text, empty ones included. */
function queryString(query: Record<string, string | boolean | undefined>): string {
  return Object.entries(query)
    .filter(([, value]) => value !== undefined)
    .map(([key, value]) => `${key}=${encodeURIComponent(String(value))}`)
    .join("&");
}

/** The request target below the base URL: the document's path with its parameters filled in. */
function targetOf(path: ApiPath, parts: LooseParts): string {
  const filled = path
    .slice(API_ROOT.length)
    .replace(/\{(\w+)\}/g, (_pattern, name: string) => segment(parts.path?.[name] ?? ""));
  return parts.query ? `${filled}?${queryString(parts.query)}` : filled;
}

function failureDetail(body: unknown): FailureDetail | null {
  if (typeof body !== "object" || body === null || !("detail" in body)) return null;
  const { detail } = body;
  // What arrives is checked: a server in front of the backend may answer anything.
  return typeof detail === "string" || Array.isArray(detail) ? (detail as FailureDetail) : null;
}

async function readFailureDetail(response: Response): Promise<FailureDetail | null> {
  try {
    return failureDetail(await response.json());
  } catch {
    // An unreadable body counts as none.
    return null;
  }
}

/**
 * One JSON request of a documented operation: its path, parameters, body and answer are the
 * document's; a failed answer becomes an `ApiError` with the backend's line.
 */
async function callApi<M extends HttpMethod, P extends PathWith<M>>(
  method: M,
  path: P,
  parts: RequestParts<Operation<P, M>>,
): Promise<SuccessBody<Operation<P, M>>> {
  const loose = parts as LooseParts;
  const headers: Record<string, string> = { Accept: JSON_TYPE };
  const init: RequestInit = { method: method.toUpperCase(), headers };
  if (loose.body !== undefined) {
    headers["Content-Type"] = JSON_TYPE;
    init.body = JSON.stringify(loose.body);
  }
  if (loose.signal) init.signal = loose.signal;

  const response = await send(targetOf(path, loose), init);
  if (!response.ok) {
    const detail = await readFailureDetail(response);
    throw new ApiError(
      formatApiDetail(detail, response.status),
      response.status,
      apiFieldErrors(detail),
    );
  }
  if (response.status === NO_CONTENT) return undefined as SuccessBody<Operation<P, M>>;
  return (await response.json()) as SuccessBody<Operation<P, M>>;
}

/** A POST that answers a PDF file; a failure gives the backend's sentence or `failureSentence`. */
async function callPdf<P extends PdfPath>(
  path: P,
  parts: RequestParts<Operation<P, "post">>,
  failureSentence: string,
): Promise<Blob> {
  const loose = parts as LooseParts;
  const init: RequestInit = {
    method: "POST",
    headers: { Accept: PDF_TYPE, "Content-Type": JSON_TYPE },
    body: JSON.stringify(loose.body),
  };
  if (loose.signal) init.signal = loose.signal;

  const response = await send(targetOf(path, loose), init);
  if (!response.ok) {
    const detail = await readFailureDetail(response);
    throw new ApiError(typeof detail === "string" ? detail : failureSentence, response.status);
  }
  // The web view shows a PDF in a frame only when its object URL is typed as a PDF.
  return new Blob([await response.arrayBuffer()], { type: PDF_TYPE });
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

/** The list's filters: always all eight in the defaults' order, empty values included. */
function listFilters(filters: Partial<ProjectSearchFilters>): ProjectSearchFilters {
  const all = { ...DEFAULT_FILTERS, ...filters };
  return {
    archived: all.archived,
    search: all.search,
    grade: all.grade,
    school_year: all.school_year,
    case_manager: all.case_manager,
    service_area: all.service_area,
    theme_id: all.theme_id,
    missing_data_sheets: all.missing_data_sheets,
  };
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

const PROJECT = "/api/v1/projects/{project_id}";
const project = (projectId: string) => ({ project_id: projectId });

/** The backend's routes that the interface uses, one function each. */
export const ApiClient = {
  health: () => callApi("get", "/api/v1/health", {}),

  listProjects: (filters: Partial<ProjectSearchFilters> = {}) =>
    callApi("get", "/api/v1/projects", { query: listFilters(filters) }),
  createProject: () => callApi("post", "/api/v1/projects", { body: { name: null } }),
  readProject: (projectId: string, signal?: AbortSignal) =>
    callApi("get", PROJECT, { path: project(projectId), signal }),

  saveStudentSetup: (projectId: string, draft: StudentSetupDraft, signal?: AbortSignal) =>
    callApi("put", `${PROJECT}/student-setup`, {
      path: project(projectId),
      body: { ...draft, student: studentDraftOf(draft.student) },
      signal,
    }),
  saveGoals: (projectId: string, goals: GoalDraft[], signal?: AbortSignal) =>
    callApi("put", `${PROJECT}/goals`, { path: project(projectId), body: { goals }, signal }),
  saveAtAGlance: (projectId: string, sections: AtAGlanceSectionDraft[], signal?: AbortSignal) =>
    callApi("put", `${PROJECT}/at-a-glance`, {
      path: project(projectId),
      body: { sections },
      signal,
    }),
  saveDataSheets: (projectId: string, dataSheets: DataSheetDraft[], signal?: AbortSignal) =>
    callApi("put", `${PROJECT}/data-sheets`, {
      path: project(projectId),
      body: { data_sheets: dataSheets },
      signal,
    }),
  savePacketBuilder: (
    projectId: string,
    packetVersions: PacketVersionConfig[],
    signal?: AbortSignal,
  ) =>
    callApi("put", `${PROJECT}/packet-builder`, {
      path: project(projectId),
      body: { packet_versions: packetVersions },
      signal,
    }),
  saveObservationChecklist: (projectId: string, items: string[], signal?: AbortSignal) =>
    callApi("put", `${PROJECT}/observation-checklist`, {
      path: project(projectId),
      body: { items },
      signal,
    }),
  saveProjectTheme: (projectId: string, choice: ProjectThemeChoice, signal?: AbortSignal) =>
    callApi("put", `${PROJECT}/theme`, {
      path: project(projectId),
      body: {
        theme_id: choice.theme_id,
        packet_template_id: choice.packet_template_id,
        customization: choice.theme_customization,
        brand_kit: choice.brand_kit,
      },
      signal,
    }),
  saveExportSettings: (projectId: string, exportSettings: ExportSettings, signal?: AbortSignal) =>
    callApi("put", `${PROJECT}/export-settings`, {
      path: project(projectId),
      body: { export_settings: exportSettings },
      signal,
    }),

  exportPacket: (projectId: string, options: ExportOptions = {}) =>
    callApi("post", `${PROJECT}/exports/pdf`, {
      path: project(projectId),
      body: exportRequestBody(options),
    }),
  previewPacket: (projectId: string, options: ExportOptions = {}, signal?: AbortSignal) =>
    callPdf(
      `${PROJECT}/exports/preview`,
      { path: project(projectId), body: exportRequestBody(options), signal },
      PACKET_PREVIEW_FAILED,
    ),
  downloadUrl: (exported: Pick<ExportResponse, "download_url">) =>
    API_BASE_URL + exported.download_url,

  backupProject: (projectId: string) =>
    callApi("post", `${PROJECT}/backup`, { path: project(projectId) }),
  importProject: (filename: string, data: string) =>
    callApi("post", "/api/v1/projects/import", { body: { filename, data } }),
  duplicateProject: (projectId: string, options?: DuplicateOptions) =>
    callApi("post", `${PROJECT}/duplicate`, { path: project(projectId), body: options }),
  bulkAction: (options: BulkActionOptions) =>
    callApi("post", "/api/v1/projects/bulk-action", {
      // The generated types mark every member with a default as present, as answers write them;
      // a bulk action may leave `duplicate_options` out, which the backend reads as its default.
      body: bulkActionBody(options) as RequestBody<"/api/v1/projects/bulk-action", "post">,
    }),
  archiveProject: (projectId: string) =>
    callApi("post", `${PROJECT}/archive`, { path: project(projectId) }),
  restoreProject: (projectId: string) =>
    callApi("post", `${PROJECT}/restore`, { path: project(projectId) }),
  deleteProject: (projectId: string) => callApi("delete", PROJECT, { path: project(projectId) }),

  readSettings: () => callApi("get", "/api/v1/projects/app-settings", {}),
  saveSettings: (settings: AppSettings) =>
    callApi("put", "/api/v1/projects/app-settings", { body: settings }),

  listPalettes: () => callApi("get", "/api/v1/projects/themes", {}),
  createPalette: (draft: ThemePaletteDraft) =>
    callApi("post", "/api/v1/projects/themes", { body: draft }),
  updatePalette: (themeId: string, draft: ThemePaletteDraft) =>
    callApi("put", "/api/v1/projects/themes/{theme_id}", {
      path: { theme_id: themeId },
      body: draft,
    }),
  deletePalette: (themeId: string) =>
    callApi("delete", "/api/v1/projects/themes/{theme_id}", { path: { theme_id: themeId } }),

  listPacketTemplates: () => callApi("get", "/api/v1/projects/packet-templates", {}),
  listTemplateLibrary: () => callApi("get", "/api/v1/projects/template-library", {}),
  listHiddenTemplates: () => callApi("get", "/api/v1/projects/template-library/hidden", {}),
  createTemplate: (draft: PacketTemplateLibraryDraft) =>
    callApi("post", "/api/v1/projects/template-library", { body: draft }),
  updateTemplate: (templateId: string, draft: PacketTemplateLibraryDraft) =>
    callApi("put", "/api/v1/projects/template-library/{template_id}", {
      path: { template_id: templateId },
      body: draft,
    }),
  makeTemplateDefault: (templateId: string) =>
    callApi("post", "/api/v1/projects/template-library/{template_id}/default", {
      path: { template_id: templateId },
    }),
  restoreHiddenTemplate: (templateId: string) =>
    callApi("post", "/api/v1/projects/template-library/{template_id}/restore", {
      path: { template_id: templateId },
    }),
  deleteTemplate: (templateId: string) =>
    callApi("delete", "/api/v1/projects/template-library/{template_id}", {
      path: { template_id: templateId },
    }),
  previewTemplate: (request: TemplatePreviewRequest) =>
    callPdf(
      "/api/v1/projects/template-library/preview",
      { body: request },
      TEMPLATE_PREVIEW_FAILED,
    ),

  listBrandKits: () => callApi("get", "/api/v1/projects/brand-kits", {}),
  createBrandKit: (draft: BrandKitLibraryDraft) =>
    callApi("post", "/api/v1/projects/brand-kits", { body: draft }),
  updateBrandKit: (brandKitId: string, draft: BrandKitLibraryDraft) =>
    callApi("put", "/api/v1/projects/brand-kits/{brand_kit_id}", {
      path: { brand_kit_id: brandKitId },
      body: draft,
    }),
  duplicateBrandKit: (brandKitId: string) =>
    callApi("post", "/api/v1/projects/brand-kits/{brand_kit_id}/duplicate", {
      path: { brand_kit_id: brandKitId },
    }),
  makeBrandKitDefault: (brandKitId: string) =>
    callApi("post", "/api/v1/projects/brand-kits/{brand_kit_id}/default", {
      path: { brand_kit_id: brandKitId },
    }),
  deleteBrandKit: (brandKitId: string) =>
    callApi("delete", "/api/v1/projects/brand-kits/{brand_kit_id}", {
      path: { brand_kit_id: brandKitId },
    }),
  uploadBrandKitLogo: (upload: BrandKitLogoOptions) =>
    callApi("post", "/api/v1/projects/brand-kits/logo", {
      body: { ...upload, logo_kind: upload.logo_kind ?? "cover" },
    }),
};
