#!/bin/bash
# A planted mistake: a carriage return is taken as white space.
# Run as: cr_blank.sh COMPILER ARG... SOURCE
compiler=$1
shift
if [ -f "$1" ]; then
  tr -d '\r' <"$1" >plain.kel
  shift
  set -- plain.kel "$@"
fi
exec -a "$0" "$compiler" "$@"
