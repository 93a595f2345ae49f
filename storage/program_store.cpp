#include "storage/program_store.h"

namespace orlo {

ProgramStore::ProgramStore() : newBankName_("new bank"), newProgramName_("new program") {}

}  // namespace orlo
