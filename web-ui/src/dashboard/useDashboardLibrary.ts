import { useEffect, useState } from "react";
import { ApiClient } from "../api";
import type {
  AppSettings,
  BrandKitLibraryItem,
  ExportSettings,
  PacketTemplateLibraryItem,
  PacketTemplateOption,
  ThemeOption,
} from "../api";
import { DEFAULT_APP_SETTINGS } from "../catalogue";

// Older settings files may lack the page-number switch; it defaults to on.
function withPageNumberDefault(settings: AppSettings): AppSettings {
  const exportDefaults: Partial<ExportSettings> = settings.default_export_settings;
  if (exportDefaults.show_page_numbers !== undefined) return settings;
  return {
    ...settings,
    default_export_settings: { ...settings.default_export_settings, show_page_numbers: true },
  };
}

// The six independent loads the dashboard starts when it opens. A failed list stays empty;
// failed settings keep the client's defaults.
export function useDashboardLibrary() {
  const [packetTemplates, setPacketTemplates] = useState<PacketTemplateOption[]>([]);
  const [templateLibrary, setTemplateLibrary] = useState<PacketTemplateLibraryItem[]>([]);
  const [hiddenTemplates, setHiddenTemplates] = useState<PacketTemplateLibraryItem[]>([]);
  const [palettes, setPalettes] = useState<ThemeOption[]>([]);
  const [brandKits, setBrandKits] = useState<BrandKitLibraryItem[]>([]);
  const [settings, setSettings] = useState<AppSettings>(DEFAULT_APP_SETTINGS);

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
    load(
      () => ApiClient.readSettings(),
      (loaded) => {
        setSettings(withPageNumberDefault(loaded));
      },
    );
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
  };
}
