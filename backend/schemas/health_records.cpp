/*
 * Builds the two health tables, once each, into function-local statics. Every field of both tables
 * is required. status, dialect and pdf_engine are checked with one_of against the header's
 * one-entry arrays. HealthResponse's database field has the type DatabaseStatus, the record of the
 * first table.
 */
#include "schemas/health_records.h"

#include "schemas/record_builder.h"

namespace vellora::schemas {

const RecordSpec& DatabaseStatus::spec() {
  using T = DatabaseStatus;
  static const RecordSpec spec =
      RecordBuilder<T>("DatabaseStatus")
          .field("status", &T::status, required, one_of(DATABASE_STATUSES))
          .field("dialect", &T::dialect, required, one_of(DATABASE_DIALECTS))
          .field("schema_version", &T::schema_version, required)
          .build();
  return spec;
}

const RecordSpec& HealthResponse::spec() {
  using T = HealthResponse;
  static const RecordSpec spec =
      RecordBuilder<T>("HealthResponse")
          .field("status", &T::status, required, one_of(HEALTH_STATUSES))
          .field("service", &T::service, required)
          .field("app_version", &T::app_version, required)
          .field("api_version", &T::api_version, required)
          .field("database", &T::database, required)
          .field("pdf_engine", &T::pdf_engine, required, one_of(PDF_ENGINES))
          .build();
  return spec;
}

}  // namespace vellora::schemas
