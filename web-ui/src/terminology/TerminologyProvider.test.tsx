import { render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { TerminologyProvider, useTerminology } from "./TerminologyProvider";

function ProductName() {
  const { productName, fullTitle } = useTerminology();
  return (
    <p>
      {productName} / {fullTitle}
    </p>
  );
}

describe("useTerminology", () => {
  it("gives the record of the nearest provider", () => {
    render(
      <TerminologyProvider preference="ese">
        <ProductName />
      </TerminologyProvider>,
    );
    expect(screen.getByText("ESE Vellora / Exceptional Student Education")).toBeDefined();
  });

  it("fails outside a provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => render(<ProductName />)).toThrow(
      "useTerminology must be used inside TerminologyProvider",
    );
  });
});
