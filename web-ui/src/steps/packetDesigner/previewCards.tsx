import type { DataSheetResponse, GoalResponse, PacketPageDraft, ProjectDetail } from "../../api";
import { packetPageTitle } from "../../catalogue/packetPages";
import { useTerminology } from "../../terminology/TerminologyProvider";
import { asPrinted } from "../../terminology/terminologyOptions";
import { isBlank } from "./pagePlan";
import {
  BlankTable,
  CheckList,
  Pair,
  PreviewCard,
  RuledLines,
  SheetHeading,
  TeamContacts,
  columnsOf,
  orNotEntered,
  PREVIEW_TABLE_CLASSES,
} from "./previewParts";

const SIGNATURE_ROWS = 7;
const DATA_TABLE_ROWS = 10;
const OBSERVATION_TABLE_ROWS = 8;
const CUSTOM_PAGE_LINES = 8;
const UNASSIGNED = "Unassigned";
const DEFAULT_CHECKLIST = ["Other observations"];
const DEFAULT_OBSERVATION_COLUMNS = [
  "Date",
  "Setting / Context",
  "Observation",
  "Follow-up / Action",
];

function studentName(project: ProjectDetail): string {
  return project.student?.name.trim() ? project.student.name : "Student";
}

export function CoverCard({ project, fullTitle }: { project: ProjectDetail; fullTitle: string }) {
  const areas = [
    ...new Set(project.service_areas.map((area) => area.name.trim()).filter(Boolean)),
  ].join(", ");
  return (
    <PreviewCard title="Cover Page" description="Uses Student Setup data.">
      <p className="text-xs font-bold tracking-widest text-[var(--theme-accent)] uppercase">
        {fullTitle} Service Packet
      </p>
      <SheetHeading>{project.name}</SheetHeading>
      <p className="text-lg font-semibold">{studentName(project)}</p>
      <div className="grid gap-1 sm:grid-cols-2">
        <Pair label="Grade" value={orNotEntered(project.student?.grade)} />
        <Pair label="IEP end date" value={orNotEntered(project.student?.iep_end_date)} />
        <Pair label="School year" value={orNotEntered(project.school_year)} />
        <Pair label="Service areas" value={orNotEntered(areas)} />
      </div>
    </PreviewCard>
  );
}

export function AtAGlanceCard({ project }: { project: ProjectDetail }) {
  const sections = project.at_a_glance.sections.filter(
    (section) => section.enabled && !isBlank(section.content),
  );
  return (
    <PreviewCard title="At-a-Glance" description="Instructional summary preview.">
      <div className="rounded-md bg-[var(--theme-primary)] px-4 py-3 text-white">
        <p className="font-bold">At a Glance</p>
        <p className="text-sm">
          {studentName(project)}
          {project.school_year && ` · ${project.school_year}`}
        </p>
      </div>
      {sections.map((section) => (
        <section key={section.id}>
          <h5 className="font-semibold wrap-anywhere">{section.title}</h5>
          <p className="wrap-anywhere whitespace-pre-line">{section.content}</p>
        </section>
      ))}
    </PreviewCard>
  );
}

function contentAreaLabel(contentArea: string, customArea: string): string {
  if (contentArea === "Other") return customArea.trim() || "Other";
  return contentArea || "Instructional";
}

export function AccommodationsCard({ project }: { project: ProjectDetail }) {
  const entries = project.accommodations.filter((entry) => !isBlank(entry.text));
  return (
    <PreviewCard
      title="Accommodations/Modifications"
      description="Student Setup accommodations and modifications."
    >
      {entries.map((entry, index) => (
        <section key={entry.id ?? index}>
          <h5 className="font-semibold wrap-anywhere">
            {contentAreaLabel(entry.content_area, entry.custom_content_area)}
          </h5>
          <p className="wrap-anywhere whitespace-pre-line">{entry.text}</p>
        </section>
      ))}
    </PreviewCard>
  );
}

export function SignatureCard({ project }: { project: ProjectDetail }) {
  return (
    <PreviewCard title="Accommodations Signature Page" description="Staff receipt signature sheet.">
      <p className="text-xs font-bold tracking-widest text-slate-500 uppercase">
        Accommodations receipt
      </p>
      <SheetHeading>Staff Signature Page</SheetHeading>
      <div className="flex flex-wrap gap-x-6">
        <Pair label="Student:" value={studentName(project)} />
        <Pair label="IEP End:" value={orNotEntered(project.student?.iep_end_date)} />
      </div>
      <p className="text-xs text-slate-500">
        The final PDF uses the title, note, and line style from Dashboard accommodations settings.
      </p>
      <BlankTable columns={[{ title: "Staff Member" }, { title: "Date" }]} rows={SIGNATURE_ROWS} />
    </PreviewCard>
  );
}

export function BehaviorCard({ project }: { project: ProjectDetail }) {
  const sections = project.behavior_plan_sections
    .map((section, index) => ({ section, number: index + 1 }))
    .filter(({ section }) => !isBlank(section.text));
  return (
    <PreviewCard title="Behavior Plans" description="Student Setup behavior support content.">
      {sections.length > 0 ? (
        sections.map(({ section, number }) => (
          <section key={section.id ?? number}>
            <h5 className="font-semibold wrap-anywhere">
              {section.title.trim() || `Behavior plan section ${number}`}
            </h5>
            <p className="wrap-anywhere whitespace-pre-line">{section.text}</p>
          </section>
        ))
      ) : (
        <p className="wrap-anywhere whitespace-pre-line">
          {project.behavior_plan.trim() || "No behavior plan entered yet."}
        </p>
      )}
    </PreviewCard>
  );
}

function goalGroups(
  project: ProjectDetail,
): { name: string; key: string; goals: GoalResponse[] }[] {
  const areaIds = new Set(project.service_areas.map((area) => area.id));
  const groups = project.service_areas.map((area) => ({
    key: area.id,
    name: area.name,
    goals: project.goals.filter((goal) => goal.service_area_id === area.id),
  }));
  groups.push({
    key: "unassigned",
    name: UNASSIGNED,
    goals: project.goals.filter(
      (goal) => goal.service_area_id === null || !areaIds.has(goal.service_area_id),
    ),
  });
  return groups.filter((group) => group.goals.length > 0);
}

export function GoalSummaryCard({
  project,
  withContacts,
}: {
  project: ProjectDetail;
  withContacts: boolean;
}) {
  return (
    <PreviewCard title="Goal Summary" description="Full goals grouped under each service area.">
      {goalGroups(project).map((group) => (
        <section key={group.key} className="grid gap-2">
          <h5 className="font-bold wrap-anywhere text-[var(--theme-primary)]">{group.name}</h5>
          {group.goals.map((goal) => (
            <div key={goal.id} className="rounded-md border border-slate-200 p-2">
              <p className="font-semibold wrap-anywhere">{goal.title}</p>
              <p className="wrap-anywhere whitespace-pre-line">{goal.statement}</p>
            </div>
          ))}
        </section>
      ))}
      {withContacts && <TeamContacts project={project} />}
    </PreviewCard>
  );
}

export function ServicesCard({ project }: { project: ProjectDetail }) {
  const terminology = useTerminology();
  return (
    <PreviewCard
      title="Service Areas"
      description="Lists service minutes and instructional setting."
    >
      <div className="overflow-x-auto">
        <table className={PREVIEW_TABLE_CLASSES}>
          <thead>
            <tr>
              {["Service", "Minutes per week", "Setting"].map((heading) => (
                <th
                  key={heading}
                  className="border border-slate-300 bg-slate-100 px-2 py-1 text-left font-semibold"
                >
                  {heading}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {project.service_areas.map((area) => (
              <tr key={area.id}>
                <td className="border border-slate-300 px-2 py-1">{area.name}</td>
                <td className="border border-slate-300 px-2 py-1">
                  {area.minutes_per_week ?? "Not entered"}
                </td>
                <td className="border border-slate-300 px-2 py-1">
                  {asPrinted(orNotEntered(area.setting), terminology)}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <TeamContacts project={project} />
    </PreviewCard>
  );
}

/** Every pair of a progress sheet and one of its goals that the project has, in sheet then goal order. */
export function dataCollectionItems(
  project: ProjectDetail,
): { sheet: DataSheetResponse; goal: GoalResponse }[] {
  return project.data_sheets
    .filter((sheet) => !sheet.is_observation_form)
    .flatMap((sheet) =>
      sheet.goal_ids.flatMap((goalId) => {
        const goal = project.goals.find((entry) => entry.id === goalId);
        return goal ? [{ sheet, goal }] : [];
      }),
    );
}

export function DataCollectionCard({
  project,
  sheet,
  goal,
}: {
  project: ProjectDetail;
  sheet: DataSheetResponse;
  goal: GoalResponse;
}) {
  const schedule = `Collection Schedule: ${goal.collection_schedule.trim() ? goal.collection_schedule : "Schedule not entered"} - Table 1 of ${sheet.blank_instance_count}`;
  const area =
    project.service_areas.find((entry) => entry.id === goal.service_area_id)?.name ?? UNASSIGNED;
  return (
    <PreviewCard title={`Data Collection - ${goal.title}`} description={schedule}>
      <p className="text-xs font-bold tracking-widest text-[var(--theme-primary)] uppercase">
        {area}
      </p>
      <p className="wrap-anywhere">
        <span className="font-semibold">{goal.title}</span>: {goal.data_sheet_summary}
      </p>
      <p className="text-xs text-slate-500">{schedule}</p>
      {!isBlank(sheet.notes) && (
        <section className="rounded-md border border-slate-200 bg-slate-50 p-2">
          <h5 className="font-semibold">Notes for staff</h5>
          <p className="wrap-anywhere whitespace-pre-line">{sheet.notes}</p>
        </section>
      )}
      <BlankTable columns={columnsOf(sheet.columns)} rows={DATA_TABLE_ROWS} />
    </PreviewCard>
  );
}

export function CustomPageCard({ page }: { page: PacketPageDraft }) {
  return (
    <PreviewCard title={packetPageTitle(page)} description="Blank/custom packet page.">
      {isBlank(page.body_text) ? (
        <>
          <p className="text-slate-500">
            Blank lined page. Edit title/text from Staff Notes and Custom Pages.
          </p>
          <RuledLines count={CUSTOM_PAGE_LINES} />
        </>
      ) : (
        <p className="wrap-anywhere whitespace-pre-line">{page.body_text}</p>
      )}
    </PreviewCard>
  );
}

export function ObservationsCard({ project }: { project: ProjectDetail }) {
  const forms = project.data_sheets.filter((sheet) => sheet.is_observation_form);
  const shown =
    forms.length > 0
      ? forms.map((form) => ({
          key: form.id,
          title: form.title || "Observation Sheet",
          schedule: form.collection_schedule || "General observation form",
          notes: form.notes,
          columns: columnsOf(form.columns),
        }))
      : [
          {
            key: "default",
            title: "Observations & Notes",
            schedule: "General observation form",
            notes: "",
            columns: DEFAULT_OBSERVATION_COLUMNS.map((title) => ({ title })),
          },
        ];
  const checklist =
    project.observation_checklist.length > 0 ? project.observation_checklist : DEFAULT_CHECKLIST;
  const caseManager = project.student?.case_manager_first_name.trim() || "The Case Manager";
  return (
    <PreviewCard
      title="Observations & Notes"
      description="Standalone observation forms and staff-to-case-manager checklist."
    >
      {shown.map((form) => (
        <section key={form.key} className="grid gap-2">
          <SheetHeading>{form.title}</SheetHeading>
          <p className="text-xs text-slate-500">{form.schedule}</p>
          {form.notes && <p className="wrap-anywhere whitespace-pre-line">{form.notes}</p>}
          <BlankTable columns={form.columns} rows={OBSERVATION_TABLE_ROWS} />
        </section>
      ))}
      <section className="grid gap-2 rounded-lg border border-orange-200 bg-orange-50 p-3">
        <h5 className="font-bold text-[var(--theme-accent)]">
          Things Staff Need To Tell {caseManager}
        </h5>
        <CheckList items={checklist} />
      </section>
    </PreviewCard>
  );
}
