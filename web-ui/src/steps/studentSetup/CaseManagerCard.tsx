import { FIELD_MAX_LENGTHS, type StudentSetupDraft } from "../../api";
import { Button } from "../../components/Button";
import { FormField } from "../../forms/FormField";
import { PlainTextArea } from "../../forms/PlainTextArea";
import { SectionCard } from "../../forms/SectionCard";
import { TextInput } from "../../forms/TextInput";
import { SummaryBox } from "./SummaryBox";
import type { StudentFieldChange } from "./StudentInfoCard";
import { namedProviders } from "./studentSetupDraft";

export function CaseManagerCard({
  draft,
  onStudentChange,
  onOpenProviders,
}: {
  draft: StudentSetupDraft;
  onStudentChange: StudentFieldChange;
  onOpenProviders: () => void;
}) {
  const student = draft.student;
  const providers = namedProviders(draft).length;
  return (
    <SectionCard
      title="Case manager"
      description="This contact information appears in the Team Contacts box on the Service Information page."
      actions={
        <Button variant="outline" onClick={onOpenProviders}>
          Related Services
        </Button>
      }
    >
      <div className="grid gap-4 md:grid-cols-2">
        <FormField label="First name" htmlFor="case-manager-first-name">
          <TextInput
            id="case-manager-first-name"
            maxLength={FIELD_MAX_LENGTHS.StudentDraft.case_manager_first_name}
            value={student.case_manager_first_name}
            onChange={(event) => {
              onStudentChange("case_manager_first_name", event.target.value);
            }}
          />
        </FormField>
        <FormField label="Last name" htmlFor="case-manager-last-name">
          <TextInput
            id="case-manager-last-name"
            maxLength={FIELD_MAX_LENGTHS.StudentDraft.case_manager_last_name}
            value={student.case_manager_last_name}
            onChange={(event) => {
              onStudentChange("case_manager_last_name", event.target.value);
            }}
          />
        </FormField>
        <FormField label="Phone number" htmlFor="case-manager-phone">
          <TextInput
            id="case-manager-phone"
            type="tel"
            maxLength={FIELD_MAX_LENGTHS.StudentDraft.case_manager_phone}
            value={student.case_manager_phone}
            onChange={(event) => {
              onStudentChange("case_manager_phone", event.target.value);
            }}
          />
        </FormField>
        <FormField label="Email" htmlFor="case-manager-email">
          <TextInput
            id="case-manager-email"
            type="email"
            maxLength={FIELD_MAX_LENGTHS.StudentDraft.case_manager_email}
            value={student.case_manager_email}
            onChange={(event) => {
              onStudentChange("case_manager_email", event.target.value);
            }}
          />
        </FormField>
        <div className="md:col-span-2">
          <FormField label="Notes" htmlFor="case-manager-notes">
            <PlainTextArea
              id="case-manager-notes"
              maxLength={FIELD_MAX_LENGTHS.StudentDraft.case_manager_notes}
              value={student.case_manager_notes}
              placeholder="Preferred contact times, role notes, or internal reminders"
              onChange={(event) => {
                onStudentChange("case_manager_notes", event.target.value);
              }}
            />
          </FormField>
        </div>
      </div>
      <SummaryBox title="Related service providers" className="mt-4">
        {providers > 0
          ? `${providers} provider(s) entered.`
          : "No related service providers entered yet."}
      </SummaryBox>
    </SectionCard>
  );
}
