import type { AppSettings, PacketPageDraft, PacketVersionConfig, ProjectDetail } from "../../api";
import { withPositions } from "../../lists/listEdits";

export function isBlank(text: string | null | undefined): boolean {
  return !text?.trim();
}

function hasAccommodations(project: ProjectDetail): boolean {
  return project.accommodations.some((entry) => !isBlank(entry.text));
}

function hasBehaviorPlan(project: ProjectDetail): boolean {
  return (
    project.behavior_plan_sections.some((section) => !isBlank(section.text)) ||
    !isBlank(project.behavior_plan)
  );
}

/** Whether a page is offered at all: pages that need content the project lacks stay out of the list. */
export function isPageListed(
  page: PacketPageDraft,
  project: ProjectDetail,
  settings: AppSettings | null,
): boolean {
  switch (page.id) {
    case "accommodations":
      return hasAccommodations(project);
    case "accommodations_signature":
      return (
        settings !== null &&
        settings.accommodations_signature_page_enabled &&
        hasAccommodations(project)
      );
    case "behavior":
      return hasBehaviorPlan(project);
    default:
      return true;
  }
}

/** The indexes, in the whole page list, of the pages that are listed. */
export function listedIndexes(
  pages: readonly PacketPageDraft[],
  project: ProjectDetail,
  settings: AppSettings | null,
): number[] {
  return pages.flatMap((page, index) => (isPageListed(page, project, settings) ? [index] : []));
}

/** The page at `from` taken out and put back at `to`, positions renumbered; the same list when it already stands there. */
export function movePage(pages: PacketPageDraft[], from: number, to: number): PacketPageDraft[] {
  const moving = pages[from];
  if (!moving || from === to || to < 0 || to >= pages.length) return pages;
  const rest = pages.filter((_page, index) => index !== from);
  rest.splice(to, 0, moving);
  return withPositions(rest);
}

/** Moves the page at `from` past its listed neighbour before (-1) or after (+1) it. */
export function moveToListedNeighbour(
  pages: PacketPageDraft[],
  listed: readonly number[],
  from: number,
  direction: -1 | 1,
): PacketPageDraft[] {
  const target = listed[listed.indexOf(from) + direction];
  return target === undefined || listed.indexOf(from) < 0 ? pages : movePage(pages, from, target);
}

export function setPageEnabled(
  pages: PacketPageDraft[],
  index: number,
  enabled: boolean,
): PacketPageDraft[] {
  return pages.map((page, at) => (at === index ? { ...page, enabled } : page));
}

/** The plan list with the pages of one version replaced. */
export function withPages(
  plan: PacketVersionConfig[],
  versionId: string,
  pages: PacketPageDraft[],
): PacketVersionConfig[] {
  return plan.map((config) =>
    config.packet_version_id === versionId ? { ...config, pages } : config,
  );
}

/** The pages the preview shows: listed and ticked, in plan order. */
export function previewedPages(
  pages: readonly PacketPageDraft[],
  project: ProjectDetail,
  settings: AppSettings | null,
): PacketPageDraft[] {
  return pages.filter((page) => page.enabled && isPageListed(page, project, settings));
}

/**
 * The designed plan laid onto the newest stored plan: this screen owns each version's page order,
 * its ticks and its asset slots; the pages themselves (which custom pages exist, their text) are
 * taken as the newest plan holds them, so a save never brings back an older copy of them.
 */
export function designOnto(
  newest: readonly PacketVersionConfig[],
  designed: readonly PacketVersionConfig[],
): PacketVersionConfig[] {
  return newest.map((config) => {
    const design = designed.find((entry) => entry.packet_version_id === config.packet_version_id);
    if (!design) return config;
    const stored = new Map(config.pages.map((page) => [page.id, page]));
    const ordered = design.pages.flatMap((page) => {
      const current = stored.get(page.id);
      return current ? [{ ...current, enabled: page.enabled }] : [];
    });
    const designedIds = new Set(design.pages.map((page) => page.id));
    const added = config.pages.filter((page) => !designedIds.has(page.id));
    return {
      ...config,
      pages: withPositions([...ordered, ...added]),
      asset_placements: design.asset_placements,
    };
  });
}
