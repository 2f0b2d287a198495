# The installed package: headers, the two libraries, the CMake package
# (find_package(Orvista) gives Orvista::orvista) and the pkg-config file orvista.pc.
set(ORVISTA_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvista)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvistaConfig.cmake.in
  ${ORVISTA_GENERATED_DIR}/OrvistaConfig.cmake INSTALL_DESTINATION ${ORVISTA_CMAKE_INSTALL_DIR})
write_basic_package_version_file(${ORVISTA_GENERATED_DIR}/OrvistaConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)

# A static library needs its private link dependencies named in orvista.pc's Libs
# and Requires, so that plain `pkg-config --cflags --libs orvista` links; a shared
# one keeps them private.
get_target_property(ORVISTA_LIBRARY_TYPE orvista TYPE)
set(ORVISTA_PC_DEPENDENCIES "libcurl openssl zlib simdjson pugixml sqlite3")
if(ORVISTA_LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
  set(ORVISTA_PC_REQUIRES "Requires: ${ORVISTA_PC_DEPENDENCIES}")
  set(ORVISTA_PC_LIBS "-lorvista -lorvista_platform -pthread")
  set(ORVISTA_PC_LIBS_PRIVATE "")
else()
  set(ORVISTA_PC_REQUIRES "Requires.private: ${ORVISTA_PC_DEPENDENCIES}")
  set(ORVISTA_PC_LIBS "-lorvista -lorvista_platform")
  set(ORVISTA_PC_LIBS_PRIVATE "Libs.private: -pthread")
endif()
# prefix is found from where orvista.pc lies, so the file stays right when the
# install is made with `cmake --install --prefix` or moved.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(ORVISTA_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH ORVISTA_PC_UP /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
  string(REGEX REPLACE "/$" "" ORVISTA_PC_UP "${ORVISTA_PC_UP}")
  set(ORVISTA_PC_PREFIX "\${pcfiledir}/${ORVISTA_PC_UP}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(ORVISTA_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  set(ORVISTA_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(ORVISTA_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(ORVISTA_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/orvista.pc.in ${ORVISTA_GENERATED_DIR}/orvista.pc @ONLY)

if(ORVISTA_INSTALL)
  install(TARGETS orvista orvista_platform EXPORT OrvistaTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/orvista DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    FILES_MATCHING PATTERN "*.h")
  install(EXPORT OrvistaTargets NAMESPACE Orvista:: DESTINATION ${ORVISTA_CMAKE_INSTALL_DIR})
  install(FILES ${ORVISTA_GENERATED_DIR}/OrvistaConfig.cmake
    ${ORVISTA_GENERATED_DIR}/OrvistaConfigVersion.cmake DESTINATION ${ORVISTA_CMAKE_INSTALL_DIR})
  install(FILES ${ORVISTA_GENERATED_DIR}/orvista.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# Inside this build (and in a project that adds Orvista with add_subdirectory),
# find_package(Orvista) finds the targets already defined here, so the examples'
# own CMakeLists files build unchanged in the tree and against an installed copy.
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/orvista-config.cmake
  "# Orvista is part of this build: its targets Orvista::orvista and Orvista::orvista_platform exist.\n")
configure_file(${ORVISTA_GENERATED_DIR}/OrvistaConfigVersion.cmake
  ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/orvista-config-version.cmake COPYONLY)
