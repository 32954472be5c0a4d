import type { PacketPageDraft, PacketVersionConfig } from "../api";

// A packet page named by its id: ids starting "custom" are custom text pages, the rest covers.
export function packetPage(id: string, enabled = true, text = ""): PacketPageDraft {
  return {
    id,
    title: id,
    page_type: id.startsWith("custom") ? "custom_text" : "cover",
    enabled,
    position: 0,
    body_text: text,
    body_html: text ? `<p>${text}</p>` : "",
  };
}

// A version's plan with its pages placed in the order given.
export function packetVersion(id: string, pages: PacketPageDraft[]): PacketVersionConfig {
  return {
    packet_version_id: id,
    pages: pages.map((entry, position) => ({ ...entry, position })),
    asset_placements: [],
  };
}
