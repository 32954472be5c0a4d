// Whether a cover logo's shape prints too small. Every packet template gives the cover logo a
// box about 0.58 in high that widens up to 3.4 in for a wide logo; the logo is contained in that
// box, so a tall logo, or one wider than about 13:1, prints with a thin shorter side.
const COVER_LOGO_HEIGHT_IN = 0.58;
const COVER_LOGO_MAX_WIDTH_IN = 3.4;
// Below this, a logo's shorter side no longer reads as a logo on paper.
const READABLE_SHORT_SIDE_IN = 0.25;
const INCH_DIGITS = 2;

// The printed size of a logo of `width` x `height` pixels, in inches.
export function printedLogoSize(width: number, height: number): { width: number; height: number } {
  const scale = Math.min(COVER_LOGO_HEIGHT_IN / height, COVER_LOGO_MAX_WIDTH_IN / width);
  return { width: width * scale, height: height * scale };
}

// A sentence saying how small the logo will print, or "" when its shape prints readably.
export function logoShapeWarning(width: number, height: number): string {
  if (!(width > 0 && height > 0)) return "";
  const printed = printedLogoSize(width, height);
  const shorter = Math.min(printed.width, printed.height);
  if (shorter >= READABLE_SHORT_SIDE_IN) return "";
  const size = `${printed.width.toFixed(INCH_DIGITS)} x ${printed.height.toFixed(INCH_DIGITS)} in`;
  return (
    `This logo's shape will print too small on the cover (about ${size}). ` +
    "A logo closer to a square or a wide banner prints larger."
  );
}

// The pixel size of an image file, or null when it cannot be read as an image.
export function imageFileSize(file: File): Promise<{ width: number; height: number } | null> {
  return new Promise((resolve) => {
    let url: string;
    try {
      url = URL.createObjectURL(file);
    } catch {
      resolve(null);
      return;
    }
    const image = new Image();
    const finish = (size: { width: number; height: number } | null) => {
      URL.revokeObjectURL(url);
      resolve(size);
    };
    image.onload = () => {
      finish({ width: image.naturalWidth, height: image.naturalHeight });
    };
    image.onerror = () => {
      finish(null);
    };
    image.src = url;
  });
}
