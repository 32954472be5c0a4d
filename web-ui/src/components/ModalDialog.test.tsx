import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { ModalDialog } from "./ModalDialog";

// A page with a button that opens a dialog of two buttons; a second dialog may open over it.
function Page({ onClose, withSecond = false }: { onClose?: () => void; withSecond?: boolean }) {
  const [open, setOpen] = useState(false);
  const [secondOpen, setSecondOpen] = useState(withSecond);
  return (
    <>
      <button
        type="button"
        onClick={() => {
          setOpen(true);
        }}
      >
        Open
      </button>
      {open && (
        <ModalDialog
          title="First"
          onClose={
            onClose ??
            (() => {
              setOpen(false);
            })
          }
          footer={
            <>
              <button type="button">One</button>
              <button type="button">Two</button>
            </>
          }
        />
      )}
      {open && secondOpen && (
        <ModalDialog
          title="Second"
          onClose={() => {
            setSecondOpen(false);
          }}
          footer={
            <button type="button" data-autofocus>
              Marked
            </button>
          }
        />
      )}
    </>
  );
}

function openFirst() {
  const opener = screen.getByRole("button", { name: "Open" });
  opener.focus();
  fireEvent.click(opener);
  return opener;
}

describe("the modal dialog", () => {
  it("is named by its title, keeps Tab inside, closes on Escape and gives focus back", () => {
    render(<Page />);
    const opener = openFirst();
    const dialog = screen.getByRole("dialog", { name: "First" });
    const [one, two] = screen.getAllByRole("button").filter((button) => dialog.contains(button));
    expect(document.activeElement).toBe(one);
    expect(opener.closest("[inert]")).not.toBeNull();

    two?.focus();
    fireEvent.keyDown(dialog, { key: "Tab" });
    expect(document.activeElement).toBe(one);
    fireEvent.keyDown(dialog, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(two);

    fireEvent.keyDown(dialog, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.querySelector("[inert]")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("ignores Escape when it has no close of its own", () => {
    render(<ModalDialog title="Choose first" footer={<button type="button">Continue</button>} />);
    fireEvent.keyDown(screen.getByRole("button", { name: "Continue" }), { key: "Escape" });
    expect(screen.getByRole("dialog", { name: "Choose first" })).toBeDefined();
  });

  it("over another dialog, makes it inert and leaves the page inert when it closes", () => {
    const onClose = vi.fn();
    render(<Page withSecond onClose={onClose} />);
    openFirst();
    const first = screen.getByRole("dialog", { name: "First" });
    const second = screen.getByRole("dialog", { name: "Second" });
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Marked" }));
    expect(first.closest("[inert]")).not.toBeNull();

    fireEvent.keyDown(second, { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "Second" })).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    expect(first.closest("[inert]")).toBeNull();
    expect(screen.getByRole("button", { name: "Open" }).closest("[inert]")).not.toBeNull();
  });

  it("counts a radio group with nothing chosen as one stop, beside a disabled button", () => {
    render(
      <ModalDialog
        title="Choose"
        footer={
          <button type="button" disabled>
            Continue
          </button>
        }
      >
        {["One", "Two", "Three"].map((label) => (
          <label key={label}>
            <input type="radio" name="choice" />
            {label}
          </label>
        ))}
      </ModalDialog>,
    );
    const dialog = screen.getByRole("dialog", { name: "Choose" });
    const [first, , last] = screen.getAllByRole("radio");
    // The only stop is the group: Tab from any of its radios comes back into it.
    first?.focus();
    expect(fireEvent.keyDown(dialog, { key: "Tab" })).toBe(false);
    expect(document.activeElement).toBe(first);
    expect(fireEvent.keyDown(dialog, { key: "Tab", shiftKey: true })).toBe(false);
    expect(document.activeElement).toBe(last);
  });

  // A screen whose dialog opened on its own (as the first start's does) or from a button that
  // went while it was open.
  function Screen({ heading, opensItself }: { heading: boolean; opensItself: boolean }) {
    const [open, setOpen] = useState(opensItself);
    return (
      <main>
        {heading && <h1>Projects</h1>}
        {!opensItself && !open && (
          <button
            type="button"
            onClick={() => {
              setOpen(true);
            }}
          >
            Open
          </button>
        )}
        <button type="button">New project</button>
        {open && (
          <ModalDialog
            title="Choose"
            footer={
              <button
                type="button"
                onClick={() => {
                  setOpen(false);
                }}
              >
                Continue
              </button>
            }
          />
        )}
      </main>
    );
  }

  it.each([
    { heading: true, opensItself: true, start: () => screen.getByRole("heading") },
    { heading: true, opensItself: false, start: () => screen.getByRole("heading") },
    {
      heading: false,
      opensItself: true,
      start: () => screen.getByRole("button", { name: "New project" }),
    },
  ])(
    "without its opener, leaves the focus at the start of the screen (heading: $heading, opens itself: $opensItself)",
    ({ heading, opensItself, start }) => {
      render(<Screen heading={heading} opensItself={opensItself} />);
      if (!opensItself) openFirst();
      fireEvent.click(screen.getByRole("button", { name: "Continue" }));
      expect(screen.queryByRole("dialog")).toBeNull();
      expect(document.activeElement).toBe(start());
    },
  );
});
