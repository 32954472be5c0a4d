import { useCallback, useState } from "react";
import type {
  PacketTemplateLibraryDraft,
  PacketTemplateLibraryItem,
  PacketTemplateOption,
  ThemeCustomization,
  ThemeOption,
  ThemePaletteDraft,
} from "../../api";
import {
  DEFAULT_BASE_TEMPLATE_ID,
  DEFAULT_SERVICE_AREA_COLORS,
  DEFAULT_THEME_ID,
  DISTRICT_COLORS_THEME_ID,
  MINIMAL_THEME_ID,
  TEMPLATE_DEFAULT_THEME_IDS,
  paletteDraft,
  resolveCustomization,
  templateDraft,
} from "../../catalogue";
import { ownValue } from "../../catalogue/serviceAreas";

const DISTRICT_BRANDING_TEMPLATE_ID = "district_branding";

export type PacketColorField = Exclude<keyof ThemeCustomization, "service_area_colors">;
export type PaletteTextField = "name" | "description" | "category";

export interface TemplateDrafts {
  draft: PacketTemplateLibraryDraft;
  paletteDraft: ThemePaletteDraft;
  /** Both drafts from a template as stored. */
  loadFrom: (item: PacketTemplateLibraryItem | null) => void;
  /** Both drafts for the editor: a base layout and a palette that still exist. */
  prepareForEditor: (item: PacketTemplateLibraryItem | null) => void;
  setDraftText: (field: "name" | "description", value: string) => void;
  choosePalette: (themeId: string) => void;
  setColor: (field: PacketColorField, value: string) => void;
  setServiceAreaColor: (key: string, value: string) => void;
  setPaletteText: (field: PaletteTextField, value: string) => void;
  /** A palette the backend answered becomes the template's palette, with its colours. */
  adoptPalette: (palette: ThemeOption) => void;
  /** After the template's palette was deleted: the palette its layout suits, else Minimal. */
  fallBackFromDeletedPalette: (palettes: readonly ThemeOption[]) => void;
}

function findPalette(palettes: readonly ThemeOption[], id: string): ThemeOption | undefined {
  return palettes.find((palette) => palette.id === id);
}

function paletteColors(
  themeId: string,
  palette: ThemeOption | undefined,
  current: ThemeCustomization,
): ThemeCustomization {
  return resolveCustomization(themeId, palette?.default_customization ?? current);
}

/** The editor's starting draft: a removed base layout or palette is replaced by one that exists. */
export function editorDraft(
  item: PacketTemplateLibraryItem | null,
  builtInTemplates: readonly PacketTemplateOption[],
  palettes: readonly ThemeOption[],
): PacketTemplateLibraryDraft {
  const draft = templateDraft(item);
  if (
    builtInTemplates.length > 0 &&
    !builtInTemplates.some((template) => template.id === draft.base_template_id)
  ) {
    draft.base_template_id = DEFAULT_BASE_TEMPLATE_ID;
  }
  const [firstPalette] = palettes;
  if (firstPalette && !findPalette(palettes, draft.theme_id)) {
    const suited = ownValue(TEMPLATE_DEFAULT_THEME_IDS, draft.base_template_id) ?? DEFAULT_THEME_ID;
    const palette = findPalette(palettes, suited) ?? firstPalette;
    draft.theme_id = palette.id;
    draft.customization = paletteColors(palette.id, palette, draft.customization);
  }
  return draft;
}

// The template draft of the editor and the previews, and the palette draft of the palette editor.
// A colour change goes into both, so saving either keeps what the user picked.
export function useTemplateDrafts(
  builtInTemplates: readonly PacketTemplateOption[],
  palettes: readonly ThemeOption[],
  onDraftEdited: () => void,
): TemplateDrafts {
  const [draft, setDraft] = useState<PacketTemplateLibraryDraft>(() => templateDraft());
  const [palette, setPalette] = useState<ThemePaletteDraft>(() =>
    paletteDraft(null, templateDraft().customization),
  );

  const showDrafts = useCallback(
    (next: PacketTemplateLibraryDraft) => {
      setDraft(next);
      setPalette(paletteDraft(findPalette(palettes, next.theme_id), next.customization));
    },
    [palettes],
  );

  const setCustomization = useCallback(
    (change: (current: ThemeCustomization) => ThemeCustomization) => {
      setDraft((current) => ({ ...current, customization: change(current.customization) }));
      setPalette((current) => ({ ...current, customization: change(current.customization) }));
      onDraftEdited();
    },
    [onDraftEdited],
  );

  const selectPalette = (themeId: string, chosen: ThemeOption | undefined) => {
    const customization = paletteColors(themeId, chosen, draft.customization);
    setDraft((current) => ({ ...current, theme_id: themeId, customization }));
    setPalette(paletteDraft(chosen, customization));
    onDraftEdited();
  };

  return {
    draft,
    paletteDraft: palette,
    loadFrom: (item) => {
      showDrafts(templateDraft(item));
    },
    prepareForEditor: (item) => {
      showDrafts(editorDraft(item, builtInTemplates, palettes));
    },
    setDraftText: (field, value) => {
      setDraft((current) => ({ ...current, [field]: value }));
      onDraftEdited();
    },
    choosePalette: (themeId) => {
      selectPalette(themeId, findPalette(palettes, themeId));
    },
    setColor: (field, value) => {
      setCustomization((current) => ({ ...current, [field]: value }));
    },
    setServiceAreaColor: (key, value) => {
      setCustomization((current) => ({
        ...current,
        service_area_colors: {
          ...DEFAULT_SERVICE_AREA_COLORS,
          ...current.service_area_colors,
          [key]: value,
        },
      }));
    },
    setPaletteText: (field, value) => {
      setPalette((current) => ({ ...current, [field]: value }));
    },
    adoptPalette: (answered) => {
      const customization = resolveCustomization(answered.id, answered.default_customization);
      setDraft((current) => ({ ...current, theme_id: answered.id, customization }));
      setPalette(paletteDraft(answered, customization));
      onDraftEdited();
    },
    fallBackFromDeletedPalette: (remaining) => {
      const suited =
        draft.base_template_id === DISTRICT_BRANDING_TEMPLATE_ID
          ? DISTRICT_COLORS_THEME_ID
          : DEFAULT_THEME_ID;
      const themeId = findPalette(remaining, suited) ? suited : MINIMAL_THEME_ID;
      selectPalette(themeId, findPalette(remaining, themeId));
    },
  };
}
