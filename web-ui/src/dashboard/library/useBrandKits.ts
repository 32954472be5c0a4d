import { useState } from "react";
import { ApiClient, readFileAsBase64 } from "../../api";
import type { BrandKitLibraryDraft, BrandKitLibraryItem, LogoKind } from "../../api";
import { brandKitDraft } from "../../catalogue";
import { useConfirm } from "../../components/ConfirmationProvider";
import { errorMessage } from "../../errors/errorMessage";
import type { DashboardLibrary } from "../useDashboardLibrary";

// A file chosen without a type is sent as plain bytes; the backend decides whether it is a picture.
const UNKNOWN_CONTENT_TYPE = "application/octet-stream";

export interface BrandKitsController {
  open: boolean;
  selectedKit: BrandKitLibraryItem | null;
  draft: BrandKitLibraryDraft;
  openDialog: () => void;
  close: () => void;
  chooseKit: (kit: BrandKitLibraryItem | null) => void;
  editDraft: (patch: Partial<BrandKitLibraryDraft>) => void;
  save: () => Promise<void>;
  duplicate: () => Promise<void>;
  makeDefault: () => Promise<void>;
  remove: () => Promise<void>;
  uploadLogo: (file: File, kind: LogoKind) => Promise<void>;
}

// The Brand Kits dialog: every change is sent at once and the kit list is read again after it.
export function useBrandKits(
  library: DashboardLibrary,
  report: (text: string) => void,
): BrandKitsController {
  const confirm = useConfirm();
  const [open, setOpen] = useState(false);
  const [selectedKit, setSelectedKit] = useState<BrandKitLibraryItem | null>(null);
  const [draft, setDraft] = useState<BrandKitLibraryDraft>(() => brandKitDraft());

  function chooseKit(kit: BrandKitLibraryItem | null) {
    setSelectedKit(kit);
    setDraft(brandKitDraft(kit));
  }

  async function reloadKits() {
    library.setBrandKits(await ApiClient.listBrandKits());
  }

  async function saveBrandKit(): Promise<BrandKitLibraryItem> {
    const saved = selectedKit
      ? await ApiClient.updateBrandKit(selectedKit.id, draft)
      : await ApiClient.createBrandKit(draft);
    await reloadKits();
    chooseKit(saved);
    return saved;
  }

  async function run(action: () => Promise<void>, failureText: string) {
    report("");
    try {
      await action();
    } catch (failure) {
      report(errorMessage(failure, failureText));
    }
  }

  return {
    open,
    selectedKit,
    draft,
    openDialog: () => {
      chooseKit(library.brandKits[0] ?? null);
      setOpen(true);
    },
    close: () => {
      setOpen(false);
    },
    chooseKit,
    editDraft: (patch) => {
      setDraft((current) => ({ ...current, ...patch }));
    },
    save: () =>
      run(async () => {
        await saveBrandKit();
      }, "Brand Kit could not be saved."),
    duplicate: () =>
      run(async () => {
        if (!selectedKit) return;
        chooseKit(await ApiClient.duplicateBrandKit(selectedKit.id));
        await reloadKits();
      }, "Brand Kit could not be duplicated."),
    makeDefault: () =>
      run(async () => {
        if (!selectedKit) return;
        library.setBrandKits(await ApiClient.makeBrandKitDefault(selectedKit.id));
      }, "Default Brand Kit could not be updated."),
    remove: async () => {
      if (!selectedKit || !(await confirm(`Delete "${selectedKit.name}"?`))) return;
      await run(async () => {
        await ApiClient.deleteBrandKit(selectedKit.id);
        setSelectedKit(null);
        setOpen(false);
        await reloadKits();
      }, "Brand Kit could not be deleted.");
    },
    uploadLogo: (file, kind) =>
      run(async () => {
        const saved = await saveBrandKit();
        const uploaded = await ApiClient.uploadBrandKitLogo({
          brand_kit_id: saved.id,
          filename: file.name,
          content_type: file.type || UNKNOWN_CONTENT_TYPE,
          data_base64: await readFileAsBase64(file),
          logo_kind: kind,
        });
        chooseKit(uploaded);
        await reloadKits();
      }, "Logo could not be uploaded."),
  };
}
