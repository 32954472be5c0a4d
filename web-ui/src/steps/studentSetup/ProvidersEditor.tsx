import type { RelatedServiceProviderDraft, StudentSetupDraft } from "../../api";
import { Button } from "../../components/Button";
import { FormField } from "../../forms/FormField";
import { TextInput } from "../../forms/TextInput";
import { inputClassName } from "../../forms/inputClasses";
import type { DraftUpdate } from "./draftUpdate";
import { EmptyListText, RowPanel } from "./RowPanel";
import { changedRow, newProvider, removedRow } from "./studentSetupDraft";
import { PROVIDER_SERVICE_AREAS } from "./studentSetupOptions";

export function ProvidersEditor({
  draft,
  onDraftChange,
}: {
  draft: StudentSetupDraft;
  onDraftChange: DraftUpdate;
}) {
  function changeRow(index: number, change: Partial<RelatedServiceProviderDraft>) {
    onDraftChange((current) => ({
      ...current,
      related_service_providers: changedRow(current.related_service_providers, index, change),
    }));
  }

  return (
    <div className="flex flex-col gap-4">
      <div>
        <Button
          variant="outline"
          onClick={() => {
            onDraftChange((current) => ({
              ...current,
              related_service_providers: [
                ...current.related_service_providers,
                newProvider(current.related_service_providers.length),
              ],
            }));
          }}
        >
          Add Provider
        </Button>
      </div>
      {draft.related_service_providers.length === 0 ? (
        <EmptyListText>No related service providers yet.</EmptyListText>
      ) : (
        draft.related_service_providers.map((row, index) => (
          <RowPanel
            key={index}
            heading={row.name.trim() || `Provider ${index + 1}`}
            actions={
              <Button
                variant="danger"
                onClick={() => {
                  onDraftChange((current) => ({
                    ...current,
                    related_service_providers: removedRow(current.related_service_providers, index),
                  }));
                }}
              >
                Remove
              </Button>
            }
          >
            <div className="grid gap-3 md:grid-cols-2">
              <FormField label="Provider Name" htmlFor={`provider-name-${index}`}>
                <TextInput
                  id={`provider-name-${index}`}
                  maxLength={200}
                  value={row.name}
                  placeholder="First and last name"
                  onChange={(event) => {
                    changeRow(index, { name: event.target.value });
                  }}
                />
              </FormField>
              <FormField label="Service Area" htmlFor={`provider-service-${index}`}>
                <select
                  id={`provider-service-${index}`}
                  className={inputClassName(undefined)}
                  value={row.service_area}
                  onChange={(event) => {
                    changeRow(index, { service_area: event.target.value });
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
                  maxLength={200}
                  value={row.email}
                  placeholder="name@district.org"
                  onChange={(event) => {
                    changeRow(index, { email: event.target.value });
                  }}
                />
              </FormField>
              <FormField label="Phone Number" htmlFor={`provider-phone-${index}`}>
                <TextInput
                  id={`provider-phone-${index}`}
                  type="tel"
                  maxLength={80}
                  value={row.phone}
                  placeholder="(555) 010-1234"
                  onChange={(event) => {
                    changeRow(index, { phone: event.target.value });
                  }}
                />
              </FormField>
            </div>
          </RowPanel>
        ))
      )}
    </div>
  );
}
