# torva_compile_idl(<target> <idl files...>)
# Runs omniidl on each file (stubs, skeletons and Any support) into the
# build tree and builds the generated sources into a static library.
function(torva_compile_idl target)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  file(MAKE_DIRECTORY ${out_dir})
  set(sources)
  set(headers)
  foreach(idl ${ARGN})
    get_filename_component(abs ${idl} ABSOLUTE)
    get_filename_component(name ${idl} NAME_WE)
    set(outs ${out_dir}/${name}.hh ${out_dir}/${name}SK.cc ${out_dir}/${name}DynSK.cc)
    add_custom_command(
      OUTPUT ${outs}
      COMMAND ${OMNIIDL} -bcxx -Wba -Wbkeep_inc_path
              -I${CMAKE_CURRENT_SOURCE_DIR} -I/usr/share/idl/omniORB -I/usr/share/idl/omniORB/COS
              -C${out_dir} ${abs}
      DEPENDS ${abs}
      IMPLICIT_DEPENDS CXX ${abs}
      COMMENT "omniidl ${name}.idl"
      VERBATIM)
    list(APPEND sources ${out_dir}/${name}SK.cc ${out_dir}/${name}DynSK.cc)
    list(APPEND headers ${out_dir}/${name}.hh)
  endforeach()
  # Every generated source may include every generated header.
  set_source_files_properties(${sources} PROPERTIES OBJECT_DEPENDS "${headers}")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${out_dir})
  target_compile_options(${target} PRIVATE -w)
  target_link_libraries(${target} PUBLIC PkgConfig::OMNIORB)
endfunction()
