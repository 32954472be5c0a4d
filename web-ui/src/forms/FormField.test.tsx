import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { FormField } from "./FormField";
import { PlainTextArea } from "./PlainTextArea";
import { TextInput } from "./TextInput";

// The texts a control's aria-describedby names, in order.
function descriptionOf(control: HTMLElement): string[] {
  return (control.getAttribute("aria-describedby") ?? "")
    .split(" ")
    .filter((id) => id !== "")
    .map((id) => document.getElementById(id)?.textContent ?? `missing ${id}`);
}

describe("a form field's ties to its control", () => {
  it("marks a required field with an error as invalid and described by its hint and message", () => {
    const { rerender } = render(
      <FormField
        label="Student name"
        htmlFor="name"
        hint="As on the IEP."
        error="Enter the student's name."
        required
      >
        <TextInput id="name" value="" onChange={() => undefined} />
      </FormField>,
    );
    const field = screen.getByRole("textbox", { name: "Student name" });
    expect(field.getAttribute("aria-required")).toBe("true");
    expect(field.getAttribute("aria-invalid")).toBe("true");
    expect(descriptionOf(field)).toEqual(["As on the IEP.", "Enter the student's name."]);

    rerender(
      <FormField label="Student name" htmlFor="name" hint="As on the IEP." required>
        <TextInput id="name" value="Ana" onChange={() => undefined} />
      </FormField>,
    );
    expect(field.hasAttribute("aria-invalid")).toBe(false);
    expect(descriptionOf(field)).toEqual(["As on the IEP."]);
  });

  it("keeps a length limit's note beside the field's lines, and ties no second control", () => {
    render(
      <FormField label="Notes" htmlFor="notes" error="Too long.">
        <PlainTextArea id="notes" maxLength={3} value="abc" onChange={() => undefined} />
        <TextInput aria-label="Other" value="" onChange={() => undefined} />
      </FormField>,
    );
    const notes = screen.getByRole("textbox", { name: "Notes" });
    expect(notes.hasAttribute("aria-required")).toBe(false);
    expect(descriptionOf(notes)).toEqual([
      "Too long.",
      "3 of 3 characters: this field holds no more.",
    ]);
    const other = screen.getByRole("textbox", { name: "Other" });
    expect(other.hasAttribute("aria-invalid")).toBe(false);
    expect(other.hasAttribute("aria-describedby")).toBe(false);
  });
});
