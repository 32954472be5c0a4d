import type { PacketVersionConfig } from "../api";

/** The page type of the pages a user writes, which every packet version of a project carries. */
export const CUSTOM_PAGE_TYPE = "custom_text";

/** The title a new custom page gets, and the one shown for a custom page without a title. */
export const CUSTOM_PAGE_TITLE = "Custom Page";

/** A packet page's title as lists show it; only custom pages can lack one. */
export function packetPageTitle(page: { title: string }): string {
  return page.title || CUSTOM_PAGE_TITLE;
}

/** A deep copy of a project's page plans, for a screen's draft. */
export function copyPacketPlan(plan: readonly PacketVersionConfig[]): PacketVersionConfig[] {
  return plan.map((config) => ({
    packet_version_id: config.packet_version_id,
    pages: config.pages.map((page) => ({ ...page })),
    asset_placements: config.asset_placements.map((placement) => ({ ...placement })),
  }));
}
