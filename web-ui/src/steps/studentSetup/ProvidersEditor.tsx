import { FIELD_MAX_LENGTHS, type StudentSetupDraft } from "../../api";
import { FormField } from "../../forms/FormField";
import { TextInput } from "../../forms/TextInput";
import { inputClassName } from "../../forms/inputClasses";
import type { DraftUpdate } from "./draftUpdate";
import { newProvider } from "./studentSetupDraft";
import { PROVIDER_SERVICE_AREAS } from "./studentSetupOptions";
import { SupportRowsEditor } from "./SupportRowsEditor";

const providerNameId = (index: number) => `provider-name-${index}`;

export function ProvidersEditor({
  draft,
  onDraftChange,
}: {
  draft: StudentSetupDraft;
  onDraftChange: DraftUpdate;
}) {
  return (
    <SupportRowsEditor
      draft={draft}
      onDraftChange={onDraftChange}
      field="related_service_providers"
      addLabel="Add Provider"
      newRow={(rows) => newProvider(rows.length)}
      firstFieldId={providerNameId}
      emptyText="No related service providers yet."
      heading={(row, index) => row.name.trim() || `Provider ${index + 1}`}
    >
      {(row, index, change) => (
        <div className="grid gap-3 md:grid-cols-2">
          <FormField label="Provider Name" htmlFor={providerNameId(index)}>
            <TextInput
              id={providerNameId(index)}
              maxLength={FIELD_MAX_LENGTHS.RelatedServiceProviderDraft.name}
              value={row.name}
              placeholder="First and last name"
              onChange={(event) => {
                change({ name: event.target.value });
              }}
            />
          </FormField>
          <FormField label="Service Area" htmlFor={`provider-service-${index}`}>
            <select
              id={`provider-service-${index}`}
              className={inputClassName(undefined)}
              value={row.service_area}
              onChange={(event) => {
                change({ service_area: event.target.value });
              }}
            >
              {PROVIDER_SERVICE_AREAS.map((role) => (
                <option key={role} value={role}>
                  {role}
                </option>
              ))}
              {!PROVIDER_SERVICE_AREAS.includes(row.service_area) && (
                <option value={row.service_area}>{row.service_area}</option>
              )}
            </select>
          </FormField>
          <FormField label="Email" htmlFor={`provider-email-${index}`}>
            <TextInput
              id={`provider-email-${index}`}
              type="email"
              maxLength={FIELD_MAX_LENGTHS.RelatedServiceProviderDraft.email}
              value={row.email}
              placeholder="name@district.org"
              onChange={(event) => {
                change({ email: event.target.value });
              }}
            />
          </FormField>
          <FormField label="Phone Number" htmlFor={`provider-phone-${index}`}>
            <TextInput
              id={`provider-phone-${index}`}
              type="tel"
              maxLength={FIELD_MAX_LENGTHS.RelatedServiceProviderDraft.phone}
              value={row.phone}
              placeholder="(555) 010-1234"
              onChange={(event) => {
                change({ phone: event.target.value });
              }}
            />
          </FormField>
        </div>
      )}
    </SupportRowsEditor>
  );
}
