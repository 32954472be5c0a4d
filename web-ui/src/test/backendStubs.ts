import { vi } from "vitest";
import { ApiClient } from "../api";

// The dashboard's five library lists, answered empty.
export function stubLibraryLists() {
  vi.spyOn(ApiClient, "listPacketTemplates").mockResolvedValue([]);
  vi.spyOn(ApiClient, "listTemplateLibrary").mockResolvedValue([]);
  vi.spyOn(ApiClient, "listHiddenTemplates").mockResolvedValue([]);
  vi.spyOn(ApiClient, "listPalettes").mockResolvedValue([]);
  vi.spyOn(ApiClient, "listBrandKits").mockResolvedValue([]);
}
