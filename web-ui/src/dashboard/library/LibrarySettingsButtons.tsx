import { Button } from "../../components/Button";
import type { TemplateLibraryController } from "./useTemplateLibrary";

// The library's two entries in the Application settings card.
export function LibrarySettingsButtons({ controller }: { controller: TemplateLibraryController }) {
  return (
    <>
      <Button variant="outline" onClick={controller.openBrandKits}>
        Manage Brand Kits
      </Button>
      {controller.library.hiddenTemplates.length > 0 && (
        <Button variant="outline" onClick={controller.openHiddenTemplates}>
          Hidden Templates
        </Button>
      )}
    </>
  );
}
