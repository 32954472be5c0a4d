import {
  FIELD_MAX_LENGTHS,
  type StepValidation,
  type StudentDraft,
  type StudentSetupDraft,
} from "../../api";
import { FormField } from "../../forms/FormField";
import { SectionCard } from "../../forms/SectionCard";
import { TextInput } from "../../forms/TextInput";
import { InitialsInput } from "./InitialsInput";

export type StudentFieldChange = <K extends keyof StudentDraft>(
  field: K,
  value: StudentDraft[K],
) => void;

function issueOf(validation: StepValidation, field: string): string | undefined {
  return validation.issues.find((issue) => issue.field === field)?.message;
}

export function StudentInfoCard({
  draft,
  validation,
  onStudentChange,
  onSchoolYearChange,
  onProjectNameChange,
}: {
  draft: StudentSetupDraft;
  validation: StepValidation;
  onStudentChange: StudentFieldChange;
  onSchoolYearChange: (schoolYear: string) => void;
  onProjectNameChange: (projectName: string) => void;
}) {
  const student = draft.student;
  return (
    <SectionCard
      title="Student information"
      description="Only information used by staff-facing service packets belongs here."
    >
      <div className="grid gap-4 md:grid-cols-2">
        <FormField
          label="Student name"
          htmlFor="student-name"
          required
          error={issueOf(validation, "student.name")}
        >
          <TextInput
            id="student-name"
            maxLength={FIELD_MAX_LENGTHS.StudentDraft.name}
            value={student.name}
            placeholder="First and last name"
            onChange={(event) => {
              onStudentChange("name", event.target.value);
            }}
          />
        </FormField>
        <FormField
          label="Initials"
          htmlFor="student-initials"
          error={issueOf(validation, "student.initials")}
        >
          <InitialsInput
            id="student-initials"
            value={student.initials}
            onChange={(typed) => {
              onStudentChange("initials", typed);
            }}
          />
        </FormField>
        <FormField
          label="Grade"
          htmlFor="student-grade"
          required
          error={issueOf(validation, "student.grade")}
        >
          <TextInput
            id="student-grade"
            maxLength={FIELD_MAX_LENGTHS.StudentDraft.grade}
            value={student.grade}
            placeholder="Example: 7"
            onChange={(event) => {
              onStudentChange("grade", event.target.value);
            }}
          />
        </FormField>
        <FormField
          label="School"
          htmlFor="student-school"
          error={issueOf(validation, "student.school")}
        >
          <TextInput
            id="student-school"
            maxLength={FIELD_MAX_LENGTHS.StudentDraft.school}
            value={student.school}
            onChange={(event) => {
              onStudentChange("school", event.target.value);
            }}
          />
        </FormField>
        <FormField
          label="IEP end date"
          htmlFor="student-iep-end-date"
          required
          error={issueOf(validation, "student.iep_end_date")}
        >
          <TextInput
            id="student-iep-end-date"
            type="date"
            value={student.iep_end_date ?? ""}
            onChange={(event) => {
              onStudentChange("iep_end_date", event.target.value || null);
            }}
          />
        </FormField>
        <FormField
          label="School year"
          htmlFor="school-year"
          error={issueOf(validation, "school_year")}
        >
          <TextInput
            id="school-year"
            maxLength={FIELD_MAX_LENGTHS.StudentSetupDraft.school_year}
            value={draft.school_year}
            placeholder="2026-2027"
            onChange={(event) => {
              onSchoolYearChange(event.target.value);
            }}
          />
        </FormField>
        <FormField
          label="Project name"
          htmlFor="project-name"
          error={issueOf(validation, "project_name")}
        >
          <TextInput
            id="project-name"
            maxLength={FIELD_MAX_LENGTHS.StudentSetupDraft.project_name}
            value={draft.project_name}
            onChange={(event) => {
              onProjectNameChange(event.target.value);
            }}
          />
        </FormField>
      </div>
    </SectionCard>
  );
}
