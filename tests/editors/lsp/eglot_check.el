;;; eglot_check.el --- kel-lsp in Emacs with eglot, in batch mode  -*- lexical-binding: t -*-
;; Opens mistakes.kel with the server attached and does what
;; nvim_check.lua does: writes the diagnostics received (their messages
;; joined, and each one's line and column) for the shell to compare with
;; the compiler's own, jumps to the definition of the innermost `a'
;; through two levels of hiding, renames it, and asks for a rename the
;; server must refuse; then, on layout.kel, asks for semantic tokens and
;; inlay hints, formats the buffer and runs it through its code lens.
;; Failures go to KEL_WORK/failures.
(require 'eglot)
(require 'flymake)
(require 'xref)

(defvar kel-work (getenv "KEL_WORK"))
(defvar kel-failures nil)
(defun kel-check (ok what) (unless ok (push what kel-failures)))
(defun kel-write (name text)
  (let ((coding-system-for-write 'no-conversion))
    (write-region text nil (expand-file-name name kel-work))))
(defun kel-wait (done)
  "Reads the server's messages until DONE holds or 10 seconds pass."
  (let ((tries 0))
    (while (and (not (funcall done)) (< tries 200))
      (accept-process-output nil 0.05)
      (setq tries (1+ tries)))
    (funcall done)))

(define-derived-mode kel-mode prog-mode "kel")
(add-to-list 'eglot-server-programs (list 'kel-mode (getenv "KEL_LSP")))

(find-file (expand-file-name "mistakes.kel" kel-work))
(kel-mode)
(let ((eglot-sync-connect t))
  (apply #'eglot (eglot--guess-contact)))
(kel-check (eglot-current-server) "the server did not start")

;; Diagnostics, in source order, with the server's message as it came.
(kel-check (kel-wait (lambda () (flymake-diagnostics))) "no diagnostics came")
(let ((all (sort (flymake-diagnostics) (lambda (a b) (< (flymake-diagnostic-beg a) (flymake-diagnostic-beg b)))))
      (joined "")
      (lines ""))
  (dolist (d all)
    (let ((message (plist-get (cdr (assoc 'eglot-lsp-diag (flymake-diagnostic-data d))) :message)))
      (setq joined (concat joined message))
      (save-excursion
        (goto-char (flymake-diagnostic-beg d))
        (setq lines (concat lines (format "%d %d %s\n" (line-number-at-pos) (1+ (current-column))
                                          (string-trim (replace-regexp-in-string "\n" " " message))))))))
  (kel-write "diagnostics" joined)
  (kel-write "diagnostic-lines" lines))

;; Definition: the `a' of `y := a + z' is q's.
(goto-char (point-min))
(forward-line 6)
(move-to-column 23)
(xref-find-definitions (xref-backend-identifier-at-point (xref-find-backend)))
(kel-check (and (= (line-number-at-pos) 6) (= (current-column) 8))
           (format "definition went to %d:%d, not 6:8" (line-number-at-pos) (current-column)))

;; Rename q's `a'.
(eglot-rename "inner")
(kel-write "renamed" (buffer-substring-no-properties (point-min) (point-max)))

;; The main block's `a' renamed to x would take the use of the header's x.
(let ((before (buffer-string))
      (refusal nil))
  (goto-char (point-min))
  (forward-line 1)
  (move-to-column 4)
  (condition-case err
      (eglot-rename "x")
    (error (setq refusal (error-message-string err))))
  (kel-check (and refusal (string-match-p (regexp-quote "The use of 'x' on line 7 would then refer to the renamed declaration.") refusal))
             (format "the rename to x was not refused as expected: %S" refusal))
  (kel-check (string= before (buffer-string)) "a refused rename changed the buffer"))

;; layout.kel, a clean source: its semantic tokens and inlay hints (asked
;; of the server directly: this eglot shows neither), and formatting, which
;; must give kelfmt's text (the shell compares it).
(find-file (expand-file-name "layout.kel" kel-work))
(kel-mode)
(eglot--maybe-activate-editing-mode)
(let* ((server (eglot-current-server))
       (doc (eglot--TextDocumentIdentifier))
       (tokens (jsonrpc-request server :textDocument/semanticTokens/full (list :textDocument doc)))
       (data (append (plist-get tokens :data) nil))
       (hints (jsonrpc-request server :textDocument/inlayHint
                               (list :textDocument doc
                                     :range (list :start (list :line 0 :character 0)
                                                  :end (list :line 4 :character 0))))))
  ;; in/out, a keyword, then x, the header's: a parameter where it is declared.
  (kel-check (equal (seq-take data 10) '(0 0 6 0 0 0 7 1 4 9))
             (format "semantic tokens begin %S" (seq-take data 10)))
  (kel-write "inlay-hints"
             (concat (mapconcat (lambda (h) (plist-get h :label)) (append hints nil) " ") "\n")))
(eglot-format-buffer)
(kel-write "formatted" (buffer-substring-no-properties (point-min) (point-max)))

;; The code lens Run, whose command runs kelrun off the request loop: its
;; title then shows the result.
(let* ((server (eglot-current-server))
       (doc (eglot--TextDocumentIdentifier))
       (titles (lambda ()
                 (mapconcat (lambda (l) (plist-get (plist-get l :command) :title))
                            (append (jsonrpc-request server :textDocument/codeLens (list :textDocument doc)) nil)
                            " | ")))
       (before (funcall titles)))
  (jsonrpc-request server :workspace/executeCommand
                   (list :command "kel.run" :arguments (vector (plist-get doc :uri))))
  (kel-wait (lambda () (not (string= (funcall titles) before))))
  (kel-write "lenses" (concat before "\n" (funcall titles) "\n")))

(ignore-errors (eglot-shutdown (eglot-current-server)))
(kel-write "failures" (mapconcat #'identity (reverse kel-failures) "\n"))
;;; eglot_check.el ends here
