# Imported targets for the cross-built third-party libraries (tools/build-deps.sh).
set(ZV_DEPS_PREFIX "$ENV{ZV_DEPS_PREFIX}" CACHE PATH "Prefix of the cross-built dependencies")
if(NOT EXISTS "${ZV_DEPS_PREFIX}/include/sqlite3.h")
  message(FATAL_ERROR "Dependencies not found in '${ZV_DEPS_PREFIX}'; run tools/setup.sh first")
endif()
set(_zv_inc "${ZV_DEPS_PREFIX}/include")

function(zv_import name lib)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION "${ZV_DEPS_PREFIX}/lib/${lib}"
    INTERFACE_INCLUDE_DIRECTORIES "${_zv_inc}")
  if(ARGN)
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES ${ARGN})
  endif()
endfunction()

zv_import(zv::zlib    libz.a)
zv_import(zv::minizip libminizip.a zv::zlib)
zv_import(zv::sqlite3 libsqlite3.a)
file(GLOB _zv_expat "${ZV_DEPS_PREFIX}/lib/libexpat*.a")
list(GET _zv_expat 0 _zv_expat)
get_filename_component(_zv_expat "${_zv_expat}" NAME)
zv_import(zv::expat   ${_zv_expat})
set_property(TARGET zv::expat APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS
  XML_STATIC XML_UNICODE XML_UNICODE_WCHAR_T)
zv_import(zv::curl    libcurl.a zv::zlib ws2_32 crypt32 bcrypt secur32 iphlpapi normaliz advapi32)
set_property(TARGET zv::curl APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)
zv_import(zv::cryptopp libcryptopp.a)
zv_import(zv::jpeg    libjpeg.a)
zv_import(zv::png     libpng16.a zv::zlib)
zv_import(zv::tiff    libtiff.a zv::jpeg zv::zlib)
zv_import(zv::gtest      libgtest.a)
zv_import(zv::gmock      libgmock.a zv::gtest)
zv_import(zv::gtest_main libgtest_main.a zv::gtest)
# The HTML engine's core and libraries, in link order. They came with a later
# recipe: a folder configured against an older prefix takes them from the
# current recipe's prefix (tools/env.sh), whose other libraries are the same.
set(ZV_ENGINE_PREFIX "${ZV_DEPS_PREFIX}")
if(NOT EXISTS "${ZV_ENGINE_PREFIX}/lib/libnetsurf.a" AND EXISTS "$ENV{ZV_DEPS_PREFIX}/lib/libnetsurf.a")
  set(ZV_ENGINE_PREFIX "$ENV{ZV_DEPS_PREFIX}")
endif()
foreach(_ns netsurf-res dom hubbub css parserutils wapcaplet nsutils utf8proc nsbmp nsgif netsurf)
  add_library(zv::ns_${_ns} STATIC IMPORTED GLOBAL)
  set_target_properties(zv::ns_${_ns} PROPERTIES IMPORTED_LOCATION "${ZV_ENGINE_PREFIX}/lib/lib${_ns}.a")
endforeach()
# What each needs, so the linker meets it after it.
set_property(TARGET zv::ns_hubbub PROPERTY INTERFACE_LINK_LIBRARIES zv::ns_parserutils)
set_property(TARGET zv::ns_css PROPERTY INTERFACE_LINK_LIBRARIES zv::ns_parserutils zv::ns_wapcaplet)
set_property(TARGET zv::ns_dom PROPERTY INTERFACE_LINK_LIBRARIES zv::ns_hubbub zv::ns_parserutils zv::ns_wapcaplet)
set_property(TARGET zv::ns_netsurf PROPERTY INTERFACE_LINK_LIBRARIES zv::ns_dom zv::ns_hubbub zv::ns_css
  zv::ns_parserutils zv::ns_wapcaplet zv::ns_nsutils zv::ns_utf8proc zv::ns_nsbmp zv::ns_nsgif zv::ns_netsurf-res
  zv::png zv::jpeg zv::zlib ws2_32 msimg32)
add_library(zv::netsurf INTERFACE IMPORTED GLOBAL)
set_property(TARGET zv::netsurf PROPERTY INTERFACE_LINK_LIBRARIES zv::ns_netsurf)
