# Finds unixODBC's installer library (odbcinst), through which data-source
# names are looked up.  Defines the imported target ODBC::Inst.
find_path(ODBCINST_INCLUDE_DIR odbcinst.h)
find_library(ODBCINST_LIBRARY odbcinst)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(ODBCInst REQUIRED_VARS ODBCINST_INCLUDE_DIR ODBCINST_LIBRARY)
if(ODBCInst_FOUND AND NOT TARGET ODBC::Inst)
  add_library(ODBC::Inst UNKNOWN IMPORTED)
  set_target_properties(ODBC::Inst PROPERTIES IMPORTED_LOCATION ${ODBCINST_LIBRARY}
                        INTERFACE_INCLUDE_DIRECTORIES ${ODBCINST_INCLUDE_DIR})
endif()
