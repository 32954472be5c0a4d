import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { TextInput } from "./TextInput";

const LIMIT = 5;

function Field() {
  const [value, setValue] = useState("");
  return (
    <TextInput
      aria-label="Name"
      maxLength={LIMIT}
      value={value}
      onChange={(event) => {
        setValue(event.target.value.slice(0, LIMIT));
      }}
    />
  );
}

function paste(field: HTMLInputElement, text: string) {
  fireEvent.paste(field, { clipboardData: { getData: () => text } });
  fireEvent.change(field, { target: { value: text } });
}

describe("TextInput with a length limit", () => {
  it("says the limit once it is reached, says when a paste was cut, and clears below it", () => {
    render(<Field />);
    const field = screen.getByLabelText<HTMLInputElement>("Name");
    fireEvent.change(field, { target: { value: "abcd" } });
    expect(screen.queryByRole("status")).toBeNull();

    fireEvent.change(field, { target: { value: "abcde" } });
    const note = screen.getByRole("status");
    expect(note.textContent).toBe("5 of 5 characters: this field holds no more.");
    expect(field.getAttribute("aria-describedby")).toBe(note.id);

    fireEvent.change(field, { target: { value: "" } });
    paste(field, "a much longer name");
    expect(screen.getByRole("status").textContent).toBe(
      "Only the first 5 characters fit here; the rest of the pasted text was left out.",
    );

    fireEvent.change(field, { target: { value: "abc" } });
    expect(screen.queryByRole("status")).toBeNull();
    expect(field.getAttribute("aria-describedby")).toBeNull();
  });
});
