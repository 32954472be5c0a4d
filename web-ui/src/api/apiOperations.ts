// The backend's operations as types, read from the generated `paths` of its OpenAPI document: a
// call names a documented path and method, and gets from them its path and query parameters, its
// body and its answer, so a call that disagrees with the document fails the type check.
import type { components, paths } from "./openapi.gen";

type Schemas = components["schemas"];

export type HttpMethod = "get" | "put" | "post" | "delete";

/** The document's paths, which begin with the API root that the client's base URL ends with. */
export type ApiPath = keyof paths;
export const API_ROOT = "/api/v1";

/** The paths that offer `M`. */
export type PathWith<M extends HttpMethod> = {
  [P in ApiPath]: undefined extends paths[P][M] ? never : P;
}[ApiPath];

export type Operation<P extends ApiPath, M extends HttpMethod> = NonNullable<paths[P][M]>;

type IsNever<T> = [T] extends [never] ? true : false;

type PathParameters<Op> = Op extends { parameters: { path: infer T } } ? T : never;
type QueryParameters<Op> = Op extends { parameters: { query?: infer T } } ? NonNullable<T> : never;
type RequestBodyOf<Op> = Op extends { requestBody?: infer R }
  ? IsNever<NonNullable<R>> extends true
    ? never
    : NonNullable<R> extends { content: { "application/json": infer B } }
      ? B
      : never
  : never;
export type RequestBody<P extends ApiPath, M extends HttpMethod> = RequestBodyOf<Operation<P, M>>;
type BodyIsRequired<Op> = Op extends { requestBody: object } ? true : false;

/** What a call of the operation passes besides its path and method. */
export type RequestParts<Op> = (IsNever<PathParameters<Op>> extends true
  ? { path?: never }
  : { path: PathParameters<Op> }) &
  (IsNever<QueryParameters<Op>> extends true
    ? { query?: never }
    : { query?: QueryParameters<Op> }) &
  (IsNever<RequestBodyOf<Op>> extends true
    ? { body?: never }
    : BodyIsRequired<Op> extends true
      ? { body: RequestBodyOf<Op> }
      : { body?: RequestBodyOf<Op> | undefined }) & { signal?: AbortSignal | undefined };

type SuccessStatus = 200 | 201 | 204;
type Responses<Op> = Op extends { responses: infer R } ? R : never;
type JsonContent<Response> = Response extends { content: { "application/json": infer T } }
  ? T
  : undefined;

/** The body of the operation's success answer; undefined for an answer without one. */
export type SuccessBody<Op> = JsonContent<Responses<Op>[keyof Responses<Op> & SuccessStatus]>;

/** The operations whose success answer is a PDF file. */
export type PdfPath = {
  [P in PathWith<"post">]: Responses<Operation<P, "post">>[keyof Responses<Operation<P, "post">> &
    SuccessStatus] extends { content: { "application/pdf": unknown } }
    ? P
    : never;
}[PathWith<"post">];

/** The body of every refusal the backend documents: one sentence, or the list of field errors. */
export type FailureBody = Schemas["DetailSentence"] | Schemas["HTTPValidationError"];
export type FailureDetail = FailureBody["detail"];
export type FieldError = Schemas["ValidationError"];
