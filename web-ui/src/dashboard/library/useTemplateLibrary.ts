import { useCallback, useMemo, useState } from "react";
import { ApiClient } from "../../api";
import type { PacketTemplateLibraryItem, PacketTemplateOption, ThemePaletteDraft } from "../../api";
import {
  DEFAULT_CUSTOMIZATION,
  DEFAULT_THEME_ID,
  MINIMAL_THEME_ID,
  templateDraft,
} from "../../catalogue";
import { useConfirm } from "../../components/ConfirmationProvider";
import { errorMessage } from "../../errors/errorMessage";
import type { DashboardLibrary } from "../useDashboardLibrary";
import { useBrandKits, type BrandKitsController } from "./useBrandKits";
import { useSamplePreview, type SamplePreview } from "./useSamplePreview";
import { useTemplateDrafts, type TemplateDrafts } from "./useTemplateDrafts";

// Ids of the user's own templates; the built-in list leaves them out.
const CUSTOM_TEMPLATE_PREFIX = "custom_";
const NEW_PALETTE_CATEGORY = "Custom";

// What the template library, palette and brand-kit dialogs share with the rest of the dashboard.
export interface TemplateLibraryController {
  library: DashboardLibrary;
  setError: (text: string) => void;
  /** The last failure of a library action, also shown inside the dialog that is open. */
  failure: string;
  openBrandKits: () => void;
  openHiddenTemplates: () => void;

  /** The template library, else the built-in templates. */
  shownTemplates: PacketTemplateLibraryItem[];
  selectedTemplate: PacketTemplateLibraryItem | null;
  selectTemplate: (item: PacketTemplateLibraryItem) => void;
  drafts: TemplateDrafts;
  preview: SamplePreview;

  editorOpen: boolean;
  paletteEditorOpen: boolean;
  openEditor: (item: PacketTemplateLibraryItem | null) => void;
  closeEditor: () => void;
  togglePaletteEditor: () => void;
  saveTemplate: () => Promise<void>;
  setDefaultTemplate: () => Promise<void>;

  previewedTemplate: PacketTemplateLibraryItem | null;
  openPreview: (item: PacketTemplateLibraryItem) => void;
  closePreview: () => void;

  templateToRemove: PacketTemplateLibraryItem | null;
  askToRemove: (item: PacketTemplateLibraryItem) => void;
  cancelRemoval: () => void;
  confirmRemoval: () => Promise<void>;

  hiddenDialogOpen: boolean;
  selectedHidden: PacketTemplateLibraryItem | null;
  chooseHidden: (item: PacketTemplateLibraryItem) => void;
  closeHidden: () => void;
  restoreTemplate: () => Promise<void>;

  updatePalette: () => Promise<void>;
  addPalette: (name: string) => Promise<void>;
  deletePalette: () => Promise<void>;

  kits: BrandKitsController;
}

/** A built-in template shown in place of an empty library. */
function builtInItem(template: PacketTemplateOption): PacketTemplateLibraryItem {
  return {
    ...template,
    base_template_id: template.id,
    theme_id: DEFAULT_THEME_ID,
    customization: { ...DEFAULT_CUSTOMIZATION },
    is_builtin: true,
    is_default: false,
    is_hidden: false,
  };
}

export function useTemplateLibrary(
  library: DashboardLibrary,
  setError: (text: string) => void,
): TemplateLibraryController {
  const confirm = useConfirm();
  const [failure, setFailure] = useState("");
  const report = useCallback(
    (text: string) => {
      setError(text);
      setFailure(text);
    },
    [setError],
  );

  const builtInTemplates = useMemo(
    () => library.packetTemplates.filter((item) => !item.id.startsWith(CUSTOM_TEMPLATE_PREFIX)),
    [library.packetTemplates],
  );
  const shownTemplates = useMemo(
    () =>
      library.templateLibrary.length > 0
        ? library.templateLibrary
        : builtInTemplates.map(builtInItem),
    [library.templateLibrary, builtInTemplates],
  );

  const preview = useSamplePreview();
  const drafts = useTemplateDrafts(builtInTemplates, library.palettes, preview.markStale);
  const kits = useBrandKits(library, report);

  const [selectedTemplate, setSelectedTemplate] = useState<PacketTemplateLibraryItem | null>(null);
  const [editorOpen, setEditorOpen] = useState(false);
  const [paletteEditorOpen, setPaletteEditorOpen] = useState(false);
  const [previewedTemplate, setPreviewedTemplate] = useState<PacketTemplateLibraryItem | null>(
    null,
  );
  const [templateToRemove, setTemplateToRemove] = useState<PacketTemplateLibraryItem | null>(null);
  const [hiddenDialogOpen, setHiddenDialogOpen] = useState(false);
  const [selectedHidden, setSelectedHidden] = useState<PacketTemplateLibraryItem | null>(null);

  async function run(action: () => Promise<void>, failureText: string) {
    report("");
    try {
      await action();
    } catch (caught) {
      report(errorMessage(caught, failureText));
    }
  }

  async function reloadTemplateLists() {
    library.setTemplateLibrary(await ApiClient.listTemplateLibrary());
    library.setHiddenTemplates(await ApiClient.listHiddenTemplates());
    library.setPacketTemplates(await ApiClient.listPacketTemplates());
  }

  // Shows a template as stored in both drafts and renders it at once.
  function showStored(item: PacketTemplateLibraryItem) {
    drafts.loadFrom(item);
    preview.markStale();
    void preview.render(templateDraft(item));
  }

  function chooseHidden(item: PacketTemplateLibraryItem) {
    setSelectedHidden(item);
    showStored(item);
  }

  async function reloadPalettes() {
    const palettes = await ApiClient.listPalettes();
    library.setPalettes(palettes);
    return palettes;
  }

  function paletteBody(overrides: Partial<ThemePaletteDraft> = {}): ThemePaletteDraft {
    return {
      name: drafts.paletteDraft.name,
      description: drafts.paletteDraft.description,
      category: drafts.paletteDraft.category,
      customization: drafts.draft.customization,
      ...overrides,
    };
  }

  const listedPalette = library.palettes.find((palette) => palette.id === drafts.draft.theme_id);

  return {
    library,
    setError,
    failure,
    openBrandKits: () => {
      setFailure("");
      kits.openDialog();
    },
    openHiddenTemplates: () =>
      void run(async () => {
        const hidden = await ApiClient.listHiddenTemplates();
        library.setHiddenTemplates(hidden);
        const first = hidden[0] ?? null;
        setSelectedHidden(first);
        setHiddenDialogOpen(true);
        if (first) {
          setSelectedTemplate(first);
          showStored(first);
        }
      }, "Hidden templates could not be loaded."),

    shownTemplates,
    selectedTemplate,
    selectTemplate: setSelectedTemplate,
    drafts,
    preview,

    editorOpen,
    paletteEditorOpen,
    openEditor: (item) => {
      setFailure("");
      setSelectedTemplate(item);
      drafts.prepareForEditor(item);
      preview.clearError();
      preview.markStale();
      setPaletteEditorOpen(false);
      setEditorOpen(true);
    },
    closeEditor: () => {
      setEditorOpen(false);
    },
    togglePaletteEditor: () => {
      setPaletteEditorOpen((open) => !open);
    },
    saveTemplate: () =>
      run(async () => {
        const saved = selectedTemplate
          ? await ApiClient.updateTemplate(selectedTemplate.id, drafts.draft)
          : await ApiClient.createTemplate(drafts.draft);
        setSelectedTemplate(saved);
        setEditorOpen(false);
        await reloadTemplateLists();
      }, "Template could not be saved."),
    setDefaultTemplate: () =>
      run(async () => {
        if (!selectedTemplate) return;
        library.setTemplateLibrary(await ApiClient.makeTemplateDefault(selectedTemplate.id));
      }, "Default template could not be updated."),

    previewedTemplate,
    openPreview: (item) => {
      setFailure("");
      setSelectedTemplate(item);
      setPreviewedTemplate(item);
      showStored(item);
    },
    closePreview: () => {
      setPreviewedTemplate(null);
    },

    templateToRemove,
    askToRemove: (item) => {
      setFailure("");
      setTemplateToRemove(item);
    },
    cancelRemoval: () => {
      setTemplateToRemove(null);
    },
    confirmRemoval: () =>
      run(async () => {
        if (!templateToRemove) return;
        await ApiClient.deleteTemplate(templateToRemove.id);
        setSelectedTemplate(null);
        setTemplateToRemove(null);
        await reloadTemplateLists();
      }, "Template could not be deleted."),

    hiddenDialogOpen,
    selectedHidden,
    chooseHidden,
    closeHidden: () => {
      setHiddenDialogOpen(false);
    },
    restoreTemplate: () =>
      run(async () => {
        if (!selectedHidden) return;
        await ApiClient.restoreHiddenTemplate(selectedHidden.id);
        await reloadTemplateLists();
        const hidden = await ApiClient.listHiddenTemplates();
        library.setHiddenTemplates(hidden);
        const next = hidden.find((item) => item.id !== selectedHidden.id) ?? hidden[0] ?? null;
        if (next) {
          chooseHidden(next);
        } else {
          setSelectedHidden(null);
          setHiddenDialogOpen(false);
        }
      }, "Template could not be restored."),

    updatePalette: () =>
      run(async () => {
        const body = paletteBody();
        const saved = listedPalette
          ? await ApiClient.updatePalette(listedPalette.id, body)
          : await ApiClient.createPalette(body);
        await reloadPalettes();
        drafts.adoptPalette(saved);
      }, "Palette could not be saved."),
    addPalette: async (answer) => {
      const name = answer.trim();
      if (!name) {
        report("Enter a palette name.");
        return;
      }
      await run(async () => {
        const category = drafts.paletteDraft.category || NEW_PALETTE_CATEGORY;
        const saved = await ApiClient.createPalette(paletteBody({ name, category }));
        await reloadPalettes();
        drafts.adoptPalette(saved);
      }, "Palette could not be saved.");
    },
    deletePalette: async () => {
      if (!listedPalette || listedPalette.id === MINIMAL_THEME_ID) return;
      const question =
        `Delete "${listedPalette.name}"? Templates keep their saved colors, ` +
        "but this palette will be removed from the palette list.";
      if (!(await confirm(question))) return;
      await run(async () => {
        await ApiClient.deletePalette(listedPalette.id);
        drafts.fallBackFromDeletedPalette(await reloadPalettes());
      }, "Palette could not be deleted.");
    },

    kits,
  };
}
