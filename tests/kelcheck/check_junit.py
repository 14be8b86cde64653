#!/usr/bin/env python3
"""kelcheck's JUnit report read back with an XML parser: a test case per
area, a failure in each area where a program differs, the counts in the
suite's attributes. Run as: check_junit.py KELCHECK PLANTED_SCRIPT COMPILER"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

kelcheck, script, compiler = sys.argv[1:4]
with tempfile.TemporaryDirectory() as folder:
    report = os.path.join(folder, "junit.xml")
    run = subprocess.run([kelcheck, "-n", "60", "--no-shrink", "--junit", report, "--", script, compiler],
                         capture_output=True, cwd=folder)
    if run.returncode != 1:
        sys.exit("kelcheck ended with %d: %s" % (run.returncode, run.stderr.decode(errors="replace")))
    root = ET.parse(report).getroot()
    suites = root.findall("testsuite")
    if root.tag != "testsuites" or len(suites) != 1:
        sys.exit("not one test suite")
    cases = suites[0].findall("testcase")
    failures = [c for c in cases if c.find("failure") is not None]
    if int(suites[0].get("tests")) != len(cases) or int(suites[0].get("failures")) != len(failures):
        sys.exit("the suite's counts are not its cases'")
    names = [c.get("name") for c in cases]
    if "grammar and parse" not in names or not failures:
        sys.exit("no failing area in %s" % names)
    for case in failures:
        text = case.find("failure").text or ""
        if "programs passed" not in text:
            sys.exit("a failure without its area's count: %r" % text)
print("ok")
