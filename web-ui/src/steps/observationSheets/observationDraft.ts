import type {
  DataSheetColumnDraft,
  DataSheetDraft,
  DataSheetResponse,
  PacketPageDraft,
  PacketVersionConfig,
  ProjectDetail,
} from "../../api";
import { CUSTOM_PAGE_TITLE, CUSTOM_PAGE_TYPE, copyPacketPlan } from "../../catalogue/packetPages";
import { withPositions } from "../../lists/listEdits";

/** What this step saves: the observation form, the checklist and the page plans of every version. */
export interface ObservationStepDraft {
  form: DataSheetDraft;
  checklist: string[];
  plan: PacketVersionConfig[];
}

function column(
  id: string,
  title: string,
  columnType: DataSheetColumnDraft["column_type"],
  position: number,
): DataSheetColumnDraft {
  return { id, title, column_type: columnType, position, width_percent: null };
}

export const DEFAULT_OBSERVATION_COLUMNS: readonly DataSheetColumnDraft[] = [
  column("date", "Date", "date", 0),
  column("context", "Setting / Context", "text", 1),
  column("observation", "Observation", "notes", 2),
  column("follow_up", "Follow-up / Action", "notes", 3),
];

/** The form a project gets when it has none yet; the backend gives it its id on the first save. */
export function newObservationForm(): DataSheetDraft {
  return {
    id: null,
    title: "Observation Sheet",
    sheet_type: "notes",
    goal_ids: [],
    collection_schedule: "General observation notes",
    blank_instance_count: 1,
    columns: DEFAULT_OBSERVATION_COLUMNS.map((entry) => ({ ...entry })),
    notes: "",
    template_name: "",
    is_template: false,
    is_observation_form: true,
    position: 0,
  };
}

/** A stored form as this screen edits it: never linked to goals, always first among the forms. */
export function observationFormOf(sheet: DataSheetResponse): DataSheetDraft {
  return {
    ...sheet,
    goal_ids: [],
    columns: sheet.columns.map((entry) => ({ ...entry })),
    is_observation_form: true,
    position: 0,
  };
}

export function firstObservationForm(sheets: readonly DataSheetResponse[]) {
  return sheets.find((sheet) => sheet.is_observation_form);
}

export function initialObservationDraft(project: ProjectDetail): ObservationStepDraft {
  const stored = firstObservationForm(project.data_sheets);
  return {
    form: stored ? observationFormOf(stored) : newObservationForm(),
    checklist: [...project.observation_checklist],
    plan: copyPacketPlan(project.packet_builder),
  };
}

/**
 * The data-sheet list to send: the progress sheets as the project holds them, then the edited form.
 * Further forms (only an imported file can hold them) follow unchanged, so that nothing is lost.
 */
export function dataSheetsToSend(project: ProjectDetail, form: DataSheetDraft): DataSheetDraft[] {
  const progress = project.data_sheets.filter((sheet) => !sheet.is_observation_form);
  const furtherForms = project.data_sheets.filter(
    (sheet) => sheet.is_observation_form && form.id !== null && sheet.id !== form.id,
  );
  return [...progress, form, ...furtherForms];
}

/** The custom pages as the first version orders them; every version carries the same ids. */
export function customPagesOf(plan: PacketVersionConfig[]): PacketPageDraft[] {
  return (plan[0]?.pages ?? []).filter((page) => page.page_type === CUSTOM_PAGE_TYPE);
}

export function newCustomPageId(): string {
  return `custom_${crypto.randomUUID()}`;
}

export function addCustomPage(plan: PacketVersionConfig[], pageId: string): PacketVersionConfig[] {
  return plan.map((config) => ({
    ...config,
    pages: [
      ...config.pages,
      {
        id: pageId,
        title: CUSTOM_PAGE_TITLE,
        page_type: CUSTOM_PAGE_TYPE,
        enabled: true,
        position: config.pages.length,
        body_text: "",
        body_html: "",
      },
    ],
  }));
}

/** The plan with the custom page of `pageId` changed in every version; the same plan when nothing changes. */
export function updateCustomPage(
  plan: PacketVersionConfig[],
  pageId: string,
  change: Partial<Pick<PacketPageDraft, "title" | "body_text" | "body_html">>,
): PacketVersionConfig[] {
  const differs = (page: PacketPageDraft) =>
    Object.entries(change).some(([key, value]) => page[key as keyof typeof change] !== value);
  const touched = plan.some((config) =>
    config.pages.some((page) => page.id === pageId && differs(page)),
  );
  if (!touched) return plan;
  return plan.map((config) => ({
    ...config,
    pages: config.pages.map((page) => (page.id === pageId ? { ...page, ...change } : page)),
  }));
}

export function deleteCustomPage(
  plan: PacketVersionConfig[],
  pageId: string,
): PacketVersionConfig[] {
  return plan.map((config) => ({
    ...config,
    pages: config.pages
      .filter((page) => page.id !== pageId)
      .map((page, index) => ({ ...page, position: index })),
  }));
}

export function newFormColumn(position: number): DataSheetColumnDraft {
  return column(`column-${crypto.randomUUID()}`, "", "text", position);
}

export function withoutColumn(
  columns: readonly DataSheetColumnDraft[],
  index: number,
): DataSheetColumnDraft[] {
  return columns
    .filter((_entry, at) => at !== index)
    .map((entry, position) => ({ ...entry, position }));
}

/**
 * The step's custom pages laid onto the newest stored plan: this screen owns which custom pages
 * exist and their text; every page's place and tick stay as the newest plan holds them (the
 * Packet Designer owns those). A page new here goes last, ticked.
 */
export function customPagesOnto(
  newest: readonly PacketVersionConfig[],
  drafted: readonly PacketVersionConfig[],
): PacketVersionConfig[] {
  const owned = new Map(customPagesOf([...drafted]).map((page) => [page.id, page]));
  return newest.map((config) => {
    const kept = config.pages.flatMap((page) => {
      if (page.page_type !== CUSTOM_PAGE_TYPE) return [page];
      const text = owned.get(page.id);
      return text
        ? [{ ...page, title: text.title, body_text: text.body_text, body_html: text.body_html }]
        : [];
    });
    const keptIds = new Set(kept.map((page) => page.id));
    const added = [...owned.values()]
      .filter((page) => !keptIds.has(page.id))
      .map((page) => ({ ...page, enabled: true }));
    return { ...config, pages: withPositions([...kept, ...added]) };
  });
}
