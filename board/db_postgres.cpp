// The PostgreSQL connection, through libpq: numbers and texts sent as text, binary values as
// binary; a lost connection is opened again before the next statement.
#include <libpq-fe.h>

#include <cstdlib>

#include "db.h"

namespace {

// The OID of PostgreSQL's bytea type, used to spot binary columns in results. Those results are
// requested in text format and so arrive escaped.
constexpr Oid bytea_type = 17;

class PostgresConnection : public DbConnection {
 public:
  explicit PostgresConnection(PGconn* connection) : connection_(connection) {}
  ~PostgresConnection() override { PQfinish(connection_); }

  bool exec(const char* sql, const std::vector<DbValue>& params,
            std::vector<DbRow>* rows) override {
    // PQreset reconnects a lost connection before the statement runs.
    if (PQstatus(connection_) != CONNECTION_OK) PQreset(connection_);
    // `texts` owns every parameter's bytes until PQexecParams returns; `values` only points into
    // it, so `texts` must not be resized after the loop.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size()), formats(params.size());
    // Numbers go as decimal text and strings as they are, both in text format 0 (`formats` starts
    // zeroed). Only RunBytes is sent as binary, format 1, where the explicit length in `lengths`
    // is what counts.
    for (std::size_t at = 0; at < params.size(); ++at) {
      const DbValue& value = params[at];
      if (const auto* number = std::get_if<std::int64_t>(&value)) {
        texts[at] = std::to_string(*number);
      } else if (const auto* text = std::get_if<std::string>(&value)) {
        texts[at] = *text;
      } else {
        const RunBytes& blob = std::get<RunBytes>(value);
        texts[at].assign(blob.begin(), blob.end());
        formats[at] = 1;
      }
      values[at] = texts[at].data();
      lengths[at] = static_cast<int>(texts[at].size());
    }
    // Null parameter types let the server infer each $n's type from the statement. The final 0
    // asks for every result column in text format.
    PGresult* result = PQexecParams(connection_, sql, static_cast<int>(params.size()), nullptr,
                                    values.data(), lengths.data(), formats.data(), 0);
    const ExecStatusType status = PQresultStatus(result);
    // Statements without rows end as COMMAND_OK and queries as TUPLES_OK; anything else is a
    // failure, and the server's message is kept for error().
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    error_ = ok ? "" : PQresultErrorMessage(result);
    // Rows are only appended, so a caller reusing a vector must empty it first.
    if (ok && rows) rows_read(result, *rows);
    PQclear(result);
    return ok;
  }
  bool script(const std::string& sql) override {
    if (PQstatus(connection_) != CONNECTION_OK) PQreset(connection_);
    PGresult* result = PQexec(connection_, sql.c_str());
    const bool ok =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    error_ = ok ? "" : PQresultErrorMessage(result);
    PQclear(result);
    return ok;
  }
  bool postgres() const override { return true; }
  std::string error() const override { return error_; }

 private:
  static void rows_read(PGresult* result, std::vector<DbRow>& rows) {
    for (int row = 0; row < PQntuples(result); ++row) {
      DbRow cells;
      for (int column = 0; column < PQnfields(result); ++column) {
        const char* text = PQgetvalue(result, row, column);
        // Non-bytea cells are copied with their reported length, so numbers arrive as decimal
        // text, as DbRow requires.
        if (PQftype(result, column) != bytea_type) {
          cells.emplace_back(text, PQgetlength(result, row, column));
          continue;
        }
        std::size_t size = 0;
        // PQunescapeBytea allocates the raw bytes of an escaped bytea cell; they are copied into
        // the cell and freed at once.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        // A null result from unescaping yields an empty cell.
        cells.emplace_back(reinterpret_cast<const char*>(bytes), bytes ? size : 0);
        PQfreemem(bytes);
      }
      rows.push_back(std::move(cells));
    }
  }

  PGconn* connection_;
  std::string error_;
};

}  // namespace

std::unique_ptr<DbConnection> db_open_postgres(const std::string& address, std::string& error) {
  PGconn* connection = PQconnectdb(address.c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    // PQconnectdb returns an object even when connecting fails, so its message is copied before it
    // is finished.
    error = std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(connection);
    PQfinish(connection);
    return nullptr;
  }
  // The server's notices ("already exists, skipping") are nothing to tell anyone.
  PQsetNoticeProcessor(
      connection, [](void*, const char*) {}, nullptr);
  return std::make_unique<PostgresConnection>(connection);
}
