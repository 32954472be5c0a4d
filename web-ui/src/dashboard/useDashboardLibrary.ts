import { useEffect, useState } from "react";
import { ApiClient } from "../api";
import type {
  BrandKitLibraryItem,
  PacketTemplateLibraryItem,
  PacketTemplateOption,
  ThemeOption,
} from "../api";
import { useSettingsWorkingCopy } from "./settings/useSettingsWorkingCopy";

// The five independent loads the dashboard starts when it opens, and the working copy of the
// settings that its dialogs edit. A failed list stays empty.
export function useDashboardLibrary() {
  const [packetTemplates, setPacketTemplates] = useState<PacketTemplateOption[]>([]);
  const [templateLibrary, setTemplateLibrary] = useState<PacketTemplateLibraryItem[]>([]);
  const [hiddenTemplates, setHiddenTemplates] = useState<PacketTemplateLibraryItem[]>([]);
  const [palettes, setPalettes] = useState<ThemeOption[]>([]);
  const [brandKits, setBrandKits] = useState<BrandKitLibraryItem[]>([]);
  const { settings, setSettings, saveError: settingsSaveError } = useSettingsWorkingCopy();

  useEffect(() => {
    let active = true;
    function load<T>(request: () => Promise<T>, apply: (value: T) => void) {
      request().then(
        (value) => {
          if (active) apply(value);
        },
        () => undefined,
      );
    }
    load(() => ApiClient.listPacketTemplates(), setPacketTemplates);
    load(() => ApiClient.listTemplateLibrary(), setTemplateLibrary);
    load(() => ApiClient.listHiddenTemplates(), setHiddenTemplates);
    load(() => ApiClient.listPalettes(), setPalettes);
    load(() => ApiClient.listBrandKits(), setBrandKits);
    return () => {
      active = false;
    };
  }, []);

  return {
    packetTemplates,
    setPacketTemplates,
    templateLibrary,
    setTemplateLibrary,
    hiddenTemplates,
    setHiddenTemplates,
    palettes,
    setPalettes,
    brandKits,
    setBrandKits,
    settings,
    setSettings,
    settingsSaveError,
  };
}

/** What the library's hooks are handed: the dashboard's lists and their reloads. */
export type DashboardLibrary = ReturnType<typeof useDashboardLibrary>;
